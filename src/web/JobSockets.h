#pragma once
// What the download jobs share: the options they read, the socket slots (`MediaSock`) with
// the jobs on them (`JobSlots`), the counters of jobs holding a socket, the clock and the
// choice of the endpoint a job connects to. Clock and endpoint choice can be replaced
// (tests use a hand-set clock and a local server).
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

namespace net {
class SocketSlot;
}

namespace web {

class cJob;

struct DownloadOptions {
    int32_t OptSimulTask = 10;
    bool OptUseIeProxy = true;
    QString UpdateHost;  // empty: the data service's own host
    int32_t UpdatePort = 500;
    // Received bytes beyond this end the job as failed (pages are outside input).
    int64_t MaxPageBytes = int64_t(32) * 1024 * 1024;
};
DownloadOptions& JobOptions();

// The job on each socket slot (nullptr when free); sized by CreateMediaSockets.
extern std::vector<cJob*> JobSlots;
// Jobs holding a socket, and the tick when the last one gave its socket back.
extern int32_t RunningJobs;
extern int64_t LastJobEndTick;

// ---- clock ----
// Milliseconds from a steady clock.
using TickSource = std::function<int64_t()>;
int64_t JobTick();
// Replaces the clock (an empty function restores the steady clock); returns the old one.
TickSource SetJobTickSource(TickSource source);

// ---- where a job connects ----
struct Endpoint {
    QString host;
    int32_t port = 0;
};
// host: the job's host; proxyHost/proxyPort: the proxy in use (empty host: none).
using EndpointResolver =
    std::function<Endpoint(const QString& host, const QString& proxyHost, int32_t proxyPort)>;
// The proxy when one is set; else the data service's host goes to UpdateHost:UpdatePort
// and any other host to port 80.
Endpoint DefaultEndpoint(const QString& host, const QString& proxyHost, int32_t proxyPort);
Endpoint ResolveEndpoint(const QString& host, const QString& proxyHost, int32_t proxyPort);
// Replaces the choice (an empty function restores DefaultEndpoint); returns the old one.
EndpointResolver SetEndpointResolver(EndpointResolver resolver);
// True while a replacement is set (the HTTP channels then connect where it says).
bool HasEndpointResolver();

// ---- socket slots ----
// Creates `count` socket slots (dropping the old ones) and sizes JobSlots to match, every
// slot free. Each slot's events go to the job in JobSlots at its index: connect to
// Connected, data to SaveData, send complete to SendComplete, an error closes the socket
// and goes to SockError; the peer's close ends the page: a complete page goes to the page
// finisher, an incomplete one is a transfer error of the job (see cJob::PageClosed).
void CreateMediaSockets(int32_t count);
int32_t MediaSockCount();
net::SocketSlot* MediaSock(int32_t index);  // nullptr outside 0..count-1
// Runs when the page on a slot is complete. By default the job is finished without counts
// and gives its socket back.
using PageFinisher = std::function<void(int32_t index)>;
PageFinisher SetPageFinisher(PageFinisher finisher);

// The connection check of the downloads: always true.
bool IsOnline();

}  // namespace web
