#include "judge/output/picture_jobs.h"

#include <pthread.h>

#include <csignal>
#include <cstdio>

#include "judge/output/image_file.h"

namespace judge {

PictureJobs::PictureJobs(unsigned threads) {
    // The encoders take no SIGINT or SIGTERM: the handler runs on a thread
    // that is writing nothing but what it knows of.
    sigset_t interrupts;
    sigset_t before;
    sigemptyset(&interrupts);
    sigaddset(&interrupts, SIGINT);
    sigaddset(&interrupts, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &interrupts, &before);
    for (unsigned i = 0; i < threads; ++i) encoders_.emplace_back([this] { EncoderLoop(); });
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

PictureJobs::~PictureJobs() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    for (std::thread& encoder : encoders_) encoder.join();
}

void PictureJobs::Add(std::string name, Encode encode) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto job = std::make_unique<Job>();
        job->name = std::move(name);
        job->encode = std::move(encode);
        jobs_.push_back(std::move(job));
    }
    changed_.notify_one();
}

bool PictureJobs::EncodeNext(std::unique_lock<std::mutex>& lock) {
    if (next_ == jobs_.size()) return false;
    Job& job = *jobs_[next_++];
    lock.unlock();
    std::vector<std::uint8_t> bytes = job.encode();
    job.encode = nullptr;  // what it held (the frames) goes now, not at the end
    lock.lock();
    job.bytes = std::move(bytes);
    job.done = true;
    changed_.notify_all();
    return true;
}

void PictureJobs::EncoderLoop() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stopping_ || next_ < jobs_.size(); });
        if (stopping_) return;
        EncodeNext(lock);
    }
}

bool PictureJobs::WriteAll(const std::filesystem::path& folder) {
    std::unique_lock<std::mutex> lock(mutex_);
    // The caller encodes too while it waits.
    while (EncodeNext(lock)) {
    }
    std::vector<std::unique_ptr<Job>> jobs = std::move(jobs_);
    jobs_.clear();
    next_ = 0;
    for (std::unique_ptr<Job>& job : jobs) {
        changed_.wait(lock, [&] { return job->done; });
        const std::string path = (folder / job->name).string();
        std::string reason = "cannot encode " + path;
        lock.unlock();
        const bool written = !job->bytes.empty() && WriteFileWhole(path, job->bytes, reason);
        job.reset();
        lock.lock();
        if (!written) {
            std::fprintf(stderr, "serrivue-judge: %s\n", reason.c_str());
            // The rest are waited for before they go: an encoder may hold one.
            for (std::unique_ptr<Job>& rest : jobs) {
                if (rest) changed_.wait(lock, [&] { return rest->done; });
            }
            return false;
        }
    }
    return true;
}

}  // namespace judge
