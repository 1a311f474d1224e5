// SPDX-License-Identifier: MIT
#include "BlockPipeline.h"

#include <new>
#include <system_error>

// Clears the block so it can be refilled and reused; the vectors keep their capacity, which
// Capacity() still counts.
void Block::Clear()
{
    text.clear();
    ends.clear();
    lines.clear();
    out.clear();
    diagnostics.clear();
    failed = false;
    outOfMemory = false;
    done = false;
}

std::size_t Block::Capacity() const
{
    // Strings count one byte per character, and the two vectors count their element size per slot.
    return text.capacity() + out.capacity() + diagnostics.capacity() + ends.capacity() * sizeof(std::size_t) +
           lines.capacity() * sizeof(long long);
}

namespace {
// makeJob(), or no job when memory runs out.
Workers::Job MakeJob(const std::function<Workers::Job()>& makeJob)
{
    // A std::bad_alloc becomes an empty Job, which Compute then treats as out of memory.
    try {
        return makeJob();
    } catch (const std::bad_alloc&) {
        return Workers::Job();
    }
}
} // namespace

Workers::Workers(int count, const std::function<Job()>& makeJob)
{
    try {
        threads_.reserve(static_cast<std::size_t>(count));
        // Each lambda holds its own copy of makeJob, so the reference passed in is not used after
        // the constructor returns.
        for (int i = 0; i < count; ++i) threads_.emplace_back([this, makeJob] { Run(makeJob); });
    } catch (const std::system_error&) {
        // No more threads: the ones started do the work.
    } catch (const std::bad_alloc&) {
    }
    // Without any thread, the job is made here and Submit runs it on the caller's thread.
    if (threads_.empty()) here_ = MakeJob(makeJob);
}

Workers::~Workers()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // stopping_ is set under the lock so no waiting thread misses it. Run returns as soon as
        // it sees it, so a block still queued then is never computed.
        stopping_ = true;
    }
    work_.notify_all();
    for (std::thread& t : threads_) t.join();
}

void Workers::Submit(Block* block)
{
    if (threads_.empty()) {
        // Synchronous: the block is done when Submit returns.
        Compute(here_, *block);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.push_back(block);
    }
    work_.notify_one();
}

bool Workers::Done(const Block* block)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // done is written by Compute on another thread, so it is read under the same mutex.
    return block->done;
}

void Workers::Wait(const Block* block)
{
    std::unique_lock<std::mutex> lock(mutex_);
    // The predicate covers a block already done before the wait and any spurious wakeup.
    done_.wait(lock, [block] { return block->done; });
}

void Workers::Run(const std::function<Job()>& makeJob)
{
    // The job is made on this thread, so each worker gets a job of its own.
    const Job job = MakeJob(makeJob);
    for (;;) {
        Block* block = nullptr;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            work_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (stopping_) return;
            block = queue_.front();
            queue_.pop_front();
        }
        Compute(job, *block);
    }
}

void Workers::Compute(const Job& job, Block& block)
{
    bool outOfMemory = !job;
    if (job) {
        try {
            job(block);
        } catch (const std::bad_alloc&) {
            outOfMemory = true;
        }
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        block.outOfMemory = outOfMemory;
        // Set under the lock; notify_all because several callers may be waiting on different
        // blocks.
        block.done = true;
    }
    done_.notify_all();
}
