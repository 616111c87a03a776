#pragma once
// An HTTP peer on 127.0.0.1 that records the path of every request it receives.
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

namespace AnalyticsTesting {

class PingServer {
public:
    explicit PingServer(int status = 200);
    ~PingServer();
    PingServer(const PingServer&) = delete;
    PingServer& operator=(const PingServer&) = delete;

    std::string Url() const;  // "http://127.0.0.1:<port>/"
    std::vector<std::string> Paths() const;
    size_t Count() const;

    // While holding, replies wait until Release (or give up after 5 s, which GaveUp reports).
    void Hold();
    void Release();
    bool GaveUp() const;

private:
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
    int status_;
    mutable std::mutex mutex_;
    std::condition_variable released_;
    std::vector<std::string> paths_;
    bool holding_ = false;
    bool gaveUp_ = false;
};

// "http://127.0.0.1:<port>/" where nothing listens, so connections are refused.
std::string RefusingUrl();

}  // namespace AnalyticsTesting
