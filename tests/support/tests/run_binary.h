#pragma once
// Runs the built quenbrook binary and collects what it printed.

#include <sys/wait.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "temp_dir.h"

struct BinaryRun {
    int exitCode = -1;
    std::string out;
    std::string err;

    std::vector<std::string> outLines() const {
        std::vector<std::string> lines;
        std::istringstream in(out);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
};

// `args` are passed through the shell as written; `env` (e.g. "env -u DISPLAY") goes before.
inline BinaryRun runBinary(const std::string& args, const std::string& env = "") {
    const TempDir dir;
    const std::string command = env + " " + std::string(QB_BINARY) + " " + args + " >" +
                                dir.file("out") + " 2>" + dir.file("err") + " </dev/null";
    BinaryRun run;
    const int status = std::system(command.c_str());
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = dir.read("out");
    run.err = dir.read("err");
    return run;
}
