#pragma once
// A store's connections to its database, each lent to one request at a time: the database works
// on requests side by side, where one shared connection made each wait for the one before it.

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

template <class Connection>
class Pool {
public:
    /// `open` makes a connection (and may throw); `usable` says whether one given back may be
    /// lent again (a connection the database dropped is not, and another is made in its place).
    Pool(
        size_t most, std::function<std::unique_ptr<Connection>()> open,
        std::function<bool(Connection&)> usable = [](Connection&) { return true; })
        : most_(most), open_(std::move(open)), usable_(std::move(usable)) {}

    class Lease {
    public:
        Lease(Pool& pool, std::unique_ptr<Connection> connection) : pool_(pool), connection_(std::move(connection)) {}
        ~Lease() { pool_.give(std::move(connection_)); }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        Connection& operator*() { return *connection_; }
        Connection* operator->() { return connection_.get(); }

    private:
        Pool& pool_;
        std::unique_ptr<Connection> connection_;
    };

    /// An idle connection, a new one while there are fewer than the most, or the next given back.
    Lease take() {
        std::unique_lock<std::mutex> hold(lock_);
        freed_.wait(hold, [this] { return !idle_.empty() || made_ < most_; });
        if (!idle_.empty()) {
            std::unique_ptr<Connection> connection = std::move(idle_.back());
            idle_.pop_back();
            return Lease(*this, std::move(connection));
        }
        ++made_;
        hold.unlock();
        try {
            return Lease(*this, open_());
        } catch (...) {
            give(nullptr);
            throw;
        }
    }

private:
    void give(std::unique_ptr<Connection> connection) {
        {
            std::lock_guard<std::mutex> hold(lock_);
            if (connection && usable_(*connection)) idle_.push_back(std::move(connection));
            else --made_;
        }
        freed_.notify_one();
    }

    size_t most_;
    std::function<std::unique_ptr<Connection>()> open_;
    std::function<bool(Connection&)> usable_;
    size_t made_ = 0;
    std::vector<std::unique_ptr<Connection>> idle_;
    std::mutex lock_;
    std::condition_variable freed_;
};
