/*
 * Runs a small HTTP server on its own thread, notes the path of each GET and answers with a fixed
 * status. Handler threads and the test share the recorded paths and the hold flags under one
 * mutex. A test can hold replies back to imitate a slow back end, and RefusingUrl yields an
 * address for refused connections.
 */
#include "PingServer.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

namespace AnalyticsTesting {

PingServer::PingServer(int status) : server_(std::make_unique<httplib::Server>()), status_(status) {
    server_->Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
        std::unique_lock lock(mutex_);
        paths_.push_back(request.path);
        // The path is already recorded, and waiting gives up the mutex, so a test can see a held
        // request in Count before it is answered.
        if (holding_ &&
            !released_.wait_for(lock, std::chrono::seconds(5), [this] { return !holding_; }))
            gaveUp_ = true;
        response.status = status_;
        response.set_content("ok", "text/plain");
    });
    // One request per connection: the client keeps idle connections open, which would hold
    // up stopping the server until its keep-alive timeout.
    server_->set_keep_alive_max_count(1);
    // Binding before the thread starts means the port is known, and Url valid, as soon as the
    // constructor returns.
    port_ = server_->bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // Waits at most about a second (500 times 2 ms) for the accept loop to run.
    for (int i = 0; i < 500 && !server_->is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

PingServer::~PingServer() {
    // Wakes a held handler first; otherwise the shutdown would have to sit out its 5 s wait.
    Release();
    server_->stop();
    thread_.join();
}

std::string PingServer::Url() const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/";
}

std::vector<std::string> PingServer::Paths() const {
    std::lock_guard lock(mutex_);
    return paths_;
}

size_t PingServer::Count() const {
    std::lock_guard lock(mutex_);
    return paths_.size();
}

void PingServer::Hold() {
    std::lock_guard lock(mutex_);
    holding_ = true;
}

void PingServer::Release() {
    {
        // The flag changes under the mutex so that a handler about to wait cannot miss the
        // notification.
        std::lock_guard lock(mutex_);
        holding_ = false;
    }
    released_.notify_all();
}

bool PingServer::GaveUp() const {
    std::lock_guard lock(mutex_);
    return gaveUp_;
}

std::string RefusingUrl() {
    // Take a free port from the kernel and close it again: nothing listens there afterwards.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    // getsockname replaces the requested port 0 with the one that bind assigned, in network byte
    // order.
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/";
}

}  // namespace AnalyticsTesting
