// Any reply an analytics endpoint could send, through the transfer's handling of status, header
// lines and body into the ping's completion; no network. A failure always says why, and only a
// completed 2xx reply counts as a success.
//
// Input: byte 0 picks curl's outcome (below 192: completed; else an error code), bytes 1-2 the
// final status (big-endian, modulo 1000), then the header block up to the first empty line
// ("\r\n\r\n"), one header per line, and after it the body, handed over in chunks of
// (byte 3 + 1) bytes.
#include <algorithm>
#include <string>

#include "FuzzTarget.h"
#include "analytics/pelorin/PelorinSender.h"
#include "engine/Http.h"
#include "engine/Log.h"

namespace {

Engine::HttpReply Decode(std::string_view in) {
    Engine::HttpReply reply;
    if (in.size() < 4) return reply;
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(in[i]); };
    reply.curlCode = byte(0) < 192 ? 0 : byte(0) - 191;
    reply.status = (byte(1) << 8 | byte(2)) % 1000;
    const size_t chunk = byte(3) + 1u;
    in.remove_prefix(4);
    const size_t end = in.find("\r\n\r\n");
    std::string_view headers = in.substr(0, end == std::string_view::npos ? in.size() : end + 2);
    std::string_view body = end == std::string_view::npos ? std::string_view() : in.substr(end + 4);
    while (!headers.empty()) {
        const size_t eol = headers.find('\n');
        const size_t take = eol == std::string_view::npos ? headers.size() : eol + 1;
        reply.headerLines.emplace_back(headers.substr(0, take));
        headers.remove_prefix(take);
    }
    for (; !body.empty(); body.remove_prefix(std::min(chunk, body.size())))
        reply.bodyChunks.emplace_back(body.substr(0, std::min(chunk, body.size())));
    return reply;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        Engine::Log::SetConsole(false);
        return true;
    }();
    (void)quiet;
    const Engine::HttpReply reply = Decode(Fuzz::Text(data, size));
    const Engine::HttpResponse response =
        Engine::ResponseFromReply("http://127.0.0.1:8080/event/a/b", reply);

    const bool completed2xx = reply.curlCode == 0 && reply.status >= 200 && reply.status < 300;
    const bool success = response.result == Engine::EHttpResult::Success;
    if (success && (!completed2xx || !response.error.empty()))
        Fuzz::Violated("a reply counts as a success that is none: " + response.error);
    if (!success && response.error.empty()) Fuzz::Violated("a failed reply gives no reason");

    int calls = 0;
    bool reported = false;
    Pelorin::PelorinSender::OnPingDone(response.url, response, [&](bool succeeded) {
        ++calls;
        reported = succeeded;
    });
    if (calls != 1 || reported != success)
        Fuzz::Violated("the ping's completion did not hear the outcome once");
    return 0;
}
