// Functions SDL's web audio takes from the compiler's library, which this compiler's lacks or
// leaves out; the game calls qb_keep_audio_shims() once so that they are linked in.
mergeInto(LibraryManager.library, {
  // Browsers allow sound only after a gesture: the page resumes these contexts at the first.
  $autoResumeAudioContext: function (context) {
    Module.qbAudioContexts = Module.qbAudioContexts || [];
    Module.qbAudioContexts.push(context);
  },
  qb_keep_audio_shims__deps: ['$dynCall', '$autoResumeAudioContext'],
  qb_keep_audio_shims: function () {},
});
