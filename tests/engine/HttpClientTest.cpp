/*
 * Drives the HTTP client against a server on the loopback interface and checks how outcomes are
 * classified and delivered. A request is started with Get, makes progress through Poll, and has
 * its completion called from Poll on the polling thread, so the tests loop over Poll as a frame
 * loop would. Two helpers provide the network side: a server with fixed replies and a port that
 * refuses connections. The last test skips the network and feeds recorded replies to the function
 * that builds the response.
 */
#include "engine/Http.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <httplib.h>
#include <gtest/gtest.h>

#include "engine/Log.h"
#include "engine/detail/CurlLibrary.h"

namespace {

using Engine::EHttpResult;
using Engine::HttpClient;
using Engine::HttpResponse;

// A local server; "/stall" holds its reply until the test ends.
class LocalServer {
public:
    LocalServer() {
        server_.Get("/ok", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("hello", "text/plain");
        });
        server_.Get("/created", [](const httplib::Request&, httplib::Response& res) {
            res.status = 201;
            res.set_content("made", "text/plain");
        });
        server_.Get("/broken", [](const httplib::Request&, httplib::Response& res) { res.status = 500; });
        server_.Get("/to-ok", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/ok"); });
        // The client is meant to refuse to follow this redirect.
        server_.Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("file:///etc/passwd");
        });
        server_.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock lock(mutex_);
            // Blocks a server thread until the destructor sets the flag; the predicate covers a
            // release that came before the wait and spurious wake-ups.
            released_.wait(lock, [this] { return release_; });
            res.set_content("late", "text/plain");
        });
        // The system picks a free port. Binding before the thread starts means the port is known
        // as soon as the constructor returns.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // stop() only reaches a server that is already listening.
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~LocalServer() {
        {
            // Released first: a handler still waiting in "/stall" would keep the server's threads
            // from finishing, and the join below would hang.
            std::lock_guard lock(mutex_);
            release_ = true;
        }
        released_.notify_all();
        server_.stop();
        thread_.join();
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable released_;
    bool release_ = false;
};

// A port that is bound but never listened on: connecting to it is refused at once, and no other
// program can take it while the test runs.
class RefusingPort {
public:
    RefusingPort() {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The port is still zero here, which lets the system choose one; getsockname then reads
        // back which it was.
        bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t size = sizeof address;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size);
        // The port is stored in network byte order and has to be converted before it goes into a
        // URL.
        port_ = ntohs(address.sin_port);
    }
    // The socket stays open for the object's lifetime, since closing it would give the port up.
    ~RefusingPort() { close(fd_); }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/ping"; }

private:
    int fd_ = -1;
    int port_ = 0;
};

// What a completion saw: the response, the thread it ran on and how often it was called, so
// missing and repeated calls both show.
struct Delivery {
    std::optional<HttpResponse> response;
    std::thread::id thread;
    int calls = 0;
};

// The completion keeps a reference, so the Delivery must outlive any poll that could still call
// it.
HttpClient::Completion Record(Delivery& d) {
    return [&d](const HttpResponse& r) {
        d.response = r;
        d.thread = std::this_thread::get_id();
        ++d.calls;
    };
}

// Polls like a frame loop would. The bound only keeps a broken client from hanging the suite.
void PollUntil(HttpClient& client, const std::function<bool()>& done) {
    // The limit of 8 seconds lies above the longest request timeout used here, 5 seconds, so a
    // timeout is still delivered before the loop gives up.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(8);
    while (!done() && std::chrono::steady_clock::now() < giveUp) {
        client.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

TEST(HttpClient, MapsOutcomesAndDeliversThemFromPoll) {
    LocalServer server;
    RefusingPort refusing;
    struct Case {
        std::string url;
        EHttpResult result;
        long status;
        std::string body;
        std::string error;  // a fragment
    };
    // A ConnectionError can still carry a status: the redirect to a file was answered with 302
    // before the transfer failed. Fragments such as "onnect" leave out the first letter so that
    // either case matches.
    const Case cases[] = {
        {server.Url("/ok"), EHttpResult::Success, 200, "hello", ""},
        {server.Url("/created"), EHttpResult::Success, 201, "made", ""},
        {server.Url("/to-ok"), EHttpResult::Success, 200, "hello", ""},
        {server.Url("/missing"), EHttpResult::ProtocolError, 404, "", "HTTP/1.1 404 Not Found"},
        {server.Url("/broken"), EHttpResult::ProtocolError, 500, "", "HTTP/1.1 500"},
        {refusing.Url(), EHttpResult::ConnectionError, 0, "", "onnect"},
        // Only http and https, also where a redirect leads.
        {server.Url("/to-file"), EHttpResult::ConnectionError, 302, "", "\"file\" not supported"},
        {"file:///etc/passwd", EHttpResult::ConnectionError, 0, "", "\"file\" not supported"},
        {"not a url", EHttpResult::ConnectionError, 0, "", "URL"},
    };
    for (const auto& c : cases) {
        HttpClient client;
        Delivery d;
        client.Get(c.url, 5, Record(d));
        // Even a malformed URL is not reported from inside Get; the completion has to wait for a
        // poll.
        EXPECT_EQ(d.calls, 0) << "Get must only start the request: " << c.url;
        EXPECT_EQ(client.Running(), 1);
        PollUntil(client, [&] { return d.calls > 0; });

        ASSERT_EQ(d.calls, 1) << c.url;
        EXPECT_EQ(d.thread, std::this_thread::get_id());
        EXPECT_EQ(client.Running(), 0);
        const HttpResponse& r = *d.response;
        EXPECT_EQ(r.result, c.result) << c.url << ": " << r.error;
        EXPECT_EQ(r.status, c.status) << c.url;
        // After a redirect the response still names the URL that was asked for, not the one that
        // answered.
        EXPECT_EQ(r.url, c.url);
        // The body is compared for successes only; failures are judged by their error text.
        if (c.result == EHttpResult::Success) {
            EXPECT_EQ(r.body, c.body);
            EXPECT_EQ(r.error, "");
        } else {
            EXPECT_NE(r.error, "") << c.url;
            EXPECT_NE(r.error.find(c.error), std::string::npos) << c.url << ": " << r.error;
        }
    }
}

TEST(HttpClient, UnansweredRequestTimesOut) {
    LocalServer server;
    HttpClient client;
    Delivery d;
    // A timeout of one second against a reply that is held back until the server is destroyed.
    client.Get(server.Url("/stall"), 1, Record(d));
    PollUntil(client, [&] { return d.calls > 0; });
    ASSERT_EQ(d.calls, 1);
    EXPECT_EQ(d.thread, std::this_thread::get_id());
    EXPECT_EQ(d.response->result, EHttpResult::ConnectionError);
    // No status line ever arrived, so the status stays zero.
    EXPECT_EQ(d.response->status, 0);
    EXPECT_NE(d.response->error.find("imed out"), std::string::npos) << d.response->error;
}

TEST(HttpClient, ThrowingCompletionDoesNotStopTheOthers) {
    LocalServer server;
    HttpClient client;
    Engine::Log::LogCapture log;
    int done = 0;
    Delivery later;
    client.Get(server.Url("/ok"), 5, [&](const HttpResponse&) {
        ++done;
        throw std::runtime_error("boom");
    });
    client.Get(server.Url("/ok"), 5, [&](const HttpResponse&) {
        ++done;
        // A thrown value that is not a std::exception must be contained as well.
        throw 42;
    });
    // This completion calls back into the client while it is delivering, so the client has to cope
    // with a request being added at that point.
    client.Get(server.Url("/created"), 5, [&](const HttpResponse& r) {
        ++done;
        // Starting a request from a completion is how retries and chains would work.
        client.Get(server.Url("/ok"), 5, Record(later));
        EXPECT_EQ(r.status, 201);
    });
    // Waits for the chained request, the last to be started.
    PollUntil(client, [&] { return later.calls > 0; });
    EXPECT_EQ(done, 3);
    EXPECT_EQ(later.calls, 1);
    // One line for each of the two throwing completions.
    EXPECT_EQ(log.Errors().size(), 2u);
    EXPECT_TRUE(log.Contains("boom"));
    EXPECT_TRUE(log.Contains(server.Url("/ok")));
}

TEST(HttpClient, DestroyingTheClientAbandonsRunningRequests) {
    LocalServer server;
    Delivery d;
    {
        HttpClient client;
        client.Get(server.Url("/stall"), 5, Record(d));
        // One poll lets the transfer get under way, so that the client is destroyed with a request
        // really in progress.
        client.Poll();
        EXPECT_EQ(client.Running(), 1);
    }
    // The completion is dropped, not called with an error, so code waiting for it hears nothing
    // once the client is gone.
    EXPECT_EQ(d.calls, 0);
}

TEST(HttpClient, LeavesTheFirstPollAloneAndFailsSoftlyWithoutTheLibrary) {
    // No library of this name is expected to exist, so loading it fails. The client is given this
    // loader in place of its usual one.
    Engine::detail::CurlLibrary missing("libcurl-missing.so.4");
    HttpClient client(missing);
    Delivery first, second;
    // Nothing needs to listen at this address, because without the library no connection is
    // attempted.
    client.Get("http://127.0.0.1:9/ping", 5, Record(first));
    client.Poll();
    EXPECT_FALSE(missing.Tried()) << "a run that ends after this frame must not pay for the library";
    EXPECT_EQ(client.Running(), 1);
    // A later poll tries the library, and the request then ends like any other connection failure,
    // through its completion.
    PollUntil(client, [&] { return first.calls > 0; });

    ASSERT_EQ(first.calls, 1);
    EXPECT_EQ(first.thread, std::this_thread::get_id());
    EXPECT_EQ(first.response->result, EHttpResult::ConnectionError);
    EXPECT_EQ(first.response->status, 0);
    EXPECT_NE(first.response->error.find("cannot load libcurl-missing.so.4"), std::string::npos)
        << first.response->error;
    // Later requests fail at the next poll, without another attempt at loading.
    client.Get("http://127.0.0.1:9/pong", 5, Record(second));
    // A single poll is enough now that the failure is known.
    client.Poll();
    EXPECT_EQ(second.calls, 1);
    EXPECT_EQ(client.Running(), 0);
}

}  // namespace

// What completions are handed, from what a server sent, without a network.
TEST(HttpReply, StatusHeadersAndBodyMakeTheResponse) {
    struct Case {
        const char* name;
        // Filled in order with header lines, body chunks, status, curl code and curl's message.
        Engine::HttpReply reply;
        EHttpResult result;
        std::string error;
        size_t bodyBytes;
    };
    // 1 << 20 = 1048576 bytes; nine of these chunks exceed the limit of 8388608, which is exactly
    // eight.
    const std::string mebibyte(1 << 20, 'x');
    // For a status error the text is the last status line among the headers, without trailing
    // blanks, or "HTTP" and the number if there is none. A status line in the body does not count;
    // its 17 bytes are just content. An oversized reply fails although its status is 200, and
    // keeps the first eight chunks.
    const Case cases[] = {
        {"success", {{"HTTP/1.1 200 OK\r\n", "Content-Length: 2\r\n", "\r\n"}, {"o", "k"}, 200, 0, ""}, EHttpResult::Success,
         "", 2},
        {"error status", {{"HTTP/1.1 404 Not Found  \r\n"}, {"gone"}, 404, 0, ""}, EHttpResult::ProtocolError,
         "HTTP/1.1 404 Not Found", 4},
        {"the last of several replies",
         {{"HTTP/1.1 302 Found\r\n", "Location: /b\r\n", "\r\n", "HTTP/2 503 Busy\r\n"}, {}, 503, 0, ""},
         EHttpResult::ProtocolError, "HTTP/2 503 Busy", 0},
        {"no status line", {{"X-Odd: 1\r\n"}, {}, 418, 0, ""}, EHttpResult::ProtocolError, "HTTP 418", 0},
        {"a status line in the body", {{}, {"HTTP/1.1 200 OK\r\n"}, 500, 0, ""}, EHttpResult::ProtocolError, "HTTP 500", 17},
        {"no answer", {{}, {}, 0, 7, "Couldn't connect to server"}, EHttpResult::ConnectionError,
         "Couldn't connect to server", 0},
        {"no answer, no message", {{}, {}, 0, 28, ""}, EHttpResult::ConnectionError, "transfer failed (curl code 28)", 0},
        {"body too large",
         {{"HTTP/1.1 200 OK\r\n"}, std::vector<std::string>(9, mebibyte), 200, 0, ""},
         EHttpResult::ConnectionError, "reply larger than 8388608 bytes", 8u << 20},
    };
    for (const Case& c : cases) {
        const HttpResponse response = Engine::ResponseFromReply("http://127.0.0.1/x", c.reply);
        EXPECT_EQ(response.result, c.result) << c.name;
        EXPECT_EQ(response.error, c.error) << c.name;
        EXPECT_EQ(response.status, c.reply.status) << c.name;
        EXPECT_EQ(response.body.size(), c.bodyBytes) << c.name;
        EXPECT_EQ(response.url, "http://127.0.0.1/x") << c.name;
    }
}
