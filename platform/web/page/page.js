// The page's side of the web build: the address's options, the stored settings, the input
// script, the first gesture (sound, full screen), the grown-up gate before a link, and sharing.
// Runs before the game's module starts.

(function () {
  'use strict';
  var known = ['input', 'seed', 'trace', 'stats', 'run-for', 'mute', 'fast'];
  var params = new URLSearchParams(window.location.search);
  var status = document.getElementById('status');

  function say(text) {
    if (status) {
      status.textContent = text;
      status.hidden = !text;
    }
  }

  params.forEach(function (value, name) {
    if (known.indexOf(name) < 0) console.warn('quenbrook: unknown page option "' + name + '"');
  });

  Module.canvas = document.getElementById('canvas');
  Module.qbParam = function (name) {
    return params.has(name) ? params.get(name) : null;
  };
  Module.setStatus = function (text) {
    // Emscripten reports the pack's download here; the game's first frame clears it.
    if (!Module.qbStarted && !Module.qbStopped) say(text ? 'Loading…' : '');
  };
  Module.onAbort = function (what) {
    Module.qbStopped = true;
    say('The game stopped (' + what + '). Reload the page to start again.');
  };
  window.addEventListener('error', function (event) {
    if (!Module.qbStarted) say('The game could not start: ' + event.message);
  });
  Module.qbFirstFrame = function () {
    Module.qbStarted = true;
    Module.qbFirstFrameMs = performance.now();
    say('');
  };

  // Settings live in IndexedDB: read before the game starts, written whenever it writes.
  var persisting = false;
  var persistAgain = false;
  Module.qbPersist = function () {
    if (persisting) {
      persistAgain = true;
      return;
    }
    persisting = true;
    FS.syncfs(false, function (error) {
      persisting = false;
      if (error) console.warn('quenbrook: settings could not be stored: ' + error);
      if (persistAgain) {
        persistAgain = false;
        Module.qbPersist();
      }
    });
  };

  function mountData() {
    addRunDependency('qb-data');
    FS.mkdir('/data');
    try {
      FS.mount(IDBFS, {}, '/data');
    } catch (error) {
      console.warn('quenbrook: no stored settings here: ' + error);
      removeRunDependency('qb-data');
      return;
    }
    FS.syncfs(true, function (error) {
      if (error) console.warn('quenbrook: stored settings could not be read: ' + error);
      removeRunDependency('qb-data');
    });
  }

  // ?input=NAME: a script beside the page, fetched before the game starts.
  function fetchScript() {
    var name = params.get('input');
    if (name === null) return;
    addRunDependency('qb-input');
    fetch(new URL(name, window.location.href))
      .then(function (response) {
        if (!response.ok) throw new Error('HTTP ' + response.status);
        return response.text();
      })
      .then(function (text) {
        FS.mkdir('/input');
        FS.writeFile('/input/script.txt', text);
      })
      .catch(function (error) {
        console.warn('quenbrook: input script "' + name + '" not loaded: ' + error.message);
      })
      .finally(function () {
        removeRunDependency('qb-input');
      });
  }

  var links = {};
  fetch('links.json')
    .then(function (response) {
      return response.ok ? response.json() : {};
    })
    .then(function (value) {
      links = value || {};
    })
    .catch(function () {
      console.warn('quenbrook: links.json not loaded: no links to open');
    });

  Module.preRun = Module.preRun || [];
  Module.preRun.push(mountData, fetchScript);

  // Sound may start only after a gesture; the game asks for it every frame until then.
  Module.qbGestured = false;
  var fullScreenAsked = false;
  function gesture(event) {
    Module.qbGestured = true;
    (Module.qbAudioContexts || []).forEach(function (context) {
      if (context.state === 'suspended') context.resume().catch(function () {});
    });
    if (!fullScreenAsked && event.type !== 'keydown') {
      fullScreenAsked = true;
      var page = document.documentElement;
      if (page.requestFullscreen && !document.fullscreenElement) {
        page.requestFullscreen().catch(function () {});
      }
    }
  }
  ['pointerup', 'touchend', 'keydown'].forEach(function (type) {
    window.addEventListener(type, gesture, true);
  });

  // A grown-up gate before a link leaves the game: hold a button for two seconds, or answer a
  // sum. A child's tap alone never opens it.
  var gate = document.getElementById('gate');
  var hold = document.getElementById('gate-hold');
  var answer = document.getElementById('gate-answer');
  var question = document.getElementById('gate-question');
  var pending = null;
  var holdTimer = null;
  var sum = 0;

  function closeGate() {
    gate.hidden = true;
    pending = null;
    clearTimeout(holdTimer);
    holdTimer = null;
  }
  function passGate() {
    var url = pending;
    closeGate();
    if (url) window.open(url, '_blank', 'noopener');
  }
  Module.qbOpenLink = function (which) {
    var url = links[which];
    if (!url) {
      console.warn('quenbrook: no "' + which + '" link in links.json');
      return;
    }
    var a = 3 + Math.floor(Math.random() * 7);
    var b = 3 + Math.floor(Math.random() * 7);
    sum = a + b;
    question.textContent = a + ' + ' + b + ' =';
    answer.value = '';
    pending = url;
    gate.hidden = false;
  };
  hold.addEventListener('pointerdown', function (event) {
    event.preventDefault();
    clearTimeout(holdTimer);
    holdTimer = setTimeout(passGate, 2000);
  });
  ['pointerup', 'pointerleave', 'pointercancel'].forEach(function (type) {
    hold.addEventListener(type, function () {
      clearTimeout(holdTimer);
      holdTimer = null;
    });
  });
  document.getElementById('gate-form').addEventListener('submit', function (event) {
    event.preventDefault();
    if (Number(answer.value) === sum) {
      passGate();
    } else {
      answer.value = '';
    }
  });
  document.getElementById('gate-close').addEventListener('click', closeGate);
  // Touches on the gate stay off the game underneath.
  ['pointerdown', 'pointerup', 'touchstart', 'touchend', 'mousedown', 'mouseup'].forEach(
    function (type) {
      gate.addEventListener(type, function (event) {
        event.stopPropagation();
      });
    });

  // Share: the Web Share API with the picture where the browser has it, else a download.
  Module.qbShare = function (path) {
    var bytes;
    try {
      bytes = FS.readFile(path);
    } catch (error) {
      console.warn('quenbrook: no screenshot to share at ' + path);
      return;
    }
    var name = path.split('/').pop();
    var file = new File([bytes], name, {type: 'image/png'});
    if (navigator.canShare && navigator.canShare({files: [file]})) {
      navigator.share({files: [file], title: 'Quenbrook'}).catch(function () {});
      return;
    }
    var link = document.createElement('a');
    link.href = URL.createObjectURL(file);
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function () {
      URL.revokeObjectURL(link.href);
    }, 10000);
  };
})();
