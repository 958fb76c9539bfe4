/*
 * Counts the files of a tree with several threads listing it at once. WalkUnordered runs Work on
 * the calling thread and on nThreads - 1 others, which share one stack of directories under a
 * mutex. Each thread pops a directory, lists it with the mutex released, then pushes the
 * subdirectories it found. The walk is over when the stack is empty and no thread is still
 * listing.
 */
#include "bench/ReferenceWalks.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

class CUnorderedWalk {
public:
    explicit CUnorderedWalk(const std::string& root) { m_stack.push_back(root); }

    void Work() {
        // The buffer and the list of subdirectories belong to one thread and are reused for each
        // directory it takes.
        std::vector<char> buffer(64 * 1024);
        std::vector<std::string> found;
        std::unique_lock lock(m_mutex);
        while (true) {
            // An empty stack alone doesn't end the walk: while one thread lists the root, the
            // stack is empty but m_nBusy is 1, and the others must wait for what it finds.
            m_changed.wait(lock, [&] { return !m_stack.empty() || m_nBusy == 0; });
            if (m_stack.empty())
                return;
            const std::string dir = std::move(m_stack.back());
            m_stack.pop_back();
            ++m_nBusy;
            lock.unlock();
            found.clear();
            List(dir, buffer, found);
            lock.lock();
            // The count drops and the subdirectories are pushed under one hold of the mutex.
            // Otherwise a waiting thread could see an empty stack with nobody busy and leave
            // early.
            --m_nBusy;
            for (std::string& sub : found)
                m_stack.push_back(std::move(sub));
            // Wakes all waiters, since there may be several directories to take, or none left and
            // everyone has to return.
            m_changed.notify_all();
        }
    }

    std::size_t Files() const { return m_nFiles; }

private:
    void List(const std::string& dir, std::vector<char>& buffer, std::vector<std::string>& subs) {
        const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0)
            return;
        std::size_t nFiles = 0;
        ssize_t got;
        while ((got = ::getdents64(fd, buffer.data(), buffer.size())) > 0) {
            for (ssize_t offset = 0; offset < got;) {
                const auto* entry =
                    reinterpret_cast<const struct dirent64*>(buffer.data() + offset);
                // Records vary in length. Stepping on before the tests lets each continue below
                // reach the next entry.
                offset += entry->d_reclen;
                // Passes over "." and "..", which would send the walk round in circles, and with
                // them any other name starting with a dot.
                if (entry->d_name[0] == '.')
                    continue;
                struct statx st;
                if (::statx(fd, entry->d_name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT,
                            STATX_BASIC_STATS, &st) != 0) {
                    continue;
                }
                if (S_ISDIR(st.stx_mode)) {
                    subs.push_back(dir + "/" + entry->d_name);
                } else {
                    ++nFiles;
                }
            }
        }
        ::close(fd);
        // Added once a directory, so the threads seldom contend for the shared counter.
        m_nFiles += nFiles;
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::string> m_stack;
    int m_nBusy = 0;
    std::atomic<std::size_t> m_nFiles = 0;
};

}  // namespace

std::size_t WalkUnordered(const std::string& root, unsigned nThreads) {
    CUnorderedWalk walk(root);
    std::vector<std::jthread> threads;
    // Starts at 1 because the calling thread does a share too; nThreads 0 therefore walks like 1.
    for (unsigned i = 1; i < nThreads; ++i)
        threads.emplace_back([&] { walk.Work(); });
    walk.Work();
    // Destroying a jthread joins it, so every thread has added its files before the total is read.
    threads.clear();
    return walk.Files();
}
