// The judge's executable run in a folder, its exit status and its output.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace judgetest {

struct JudgeRun {
    int status = -1;
    std::string output;  // standard error and output together
};

// `shell` runs first in the same shell, e.g. to set a limit the judge inherits.
inline JudgeRun RunJudge(const std::string& arguments, const std::filesystem::path& folder,
                         const std::string& shell = "") {
    const std::filesystem::path log = folder / "judge.log";
    const std::string command = "cd '" + folder.string() + "' && " + shell + " '" SERRIVUE_JUDGE_BINARY "' " +
                                arguments + " >'" + log.string() + "' 2>&1";
    JudgeRun run;
    const int raw = std::system(command.c_str());
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream in(log);
    run.output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    std::filesystem::remove(log);
    return run;
}

}  // namespace judgetest
