// Picture files encoded on threads of their own while the caller goes on
// measuring: a report's animations take longer to encode than its frames take
// to draw. Only the caller writes the files, in the order they were given, so
// the clean-up after SIGINT or SIGTERM never meets a file that another thread
// is writing, and the folder ends the same whatever the thread count.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace judge {

class PictureJobs {
public:
    // The bytes of one file; empty when they cannot be made.
    using Encode = std::function<std::vector<std::uint8_t>()>;

    // `threads` encoders besides the caller (0: the caller encodes them all in WriteAll).
    explicit PictureJobs(unsigned threads);
    // Waits for the pictures being encoded; the others are dropped unwritten.
    ~PictureJobs();
    PictureJobs(const PictureJobs&) = delete;
    PictureJobs& operator=(const PictureJobs&) = delete;

    // The file `name` (inside the folder WriteAll is given), encoded from now on.
    void Add(std::string name, Encode encode);
    // Encodes what is left with the encoders, then writes every picture given
    // since the last call into `folder` in the order given. False after one
    // line on standard error names the first that could not be made or
    // written; the rest are not written.
    bool WriteAll(const std::filesystem::path& folder);

private:
    struct Job {
        std::string name;
        Encode encode;
        std::vector<std::uint8_t> bytes;
        bool done = false;
    };
    // Encodes the next job not yet taken; false when there is none.
    bool EncodeNext(std::unique_lock<std::mutex>& lock);
    void EncoderLoop();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::unique_ptr<Job>> jobs_;
    std::size_t next_ = 0;  // the first job no encoder has taken
    bool stopping_ = false;
    std::vector<std::thread> encoders_;
};

}  // namespace judge
