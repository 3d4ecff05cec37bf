/*
 * Ties a fixed row of sockets to the download jobs that borrow them. Socket i and JobSlots[i]
 * belong together: an event on the socket is passed to whatever job sits at that index at that
 * moment, and a completed page goes on to the page finisher. CreateMediaSockets has to run before
 * a slot can be used, as both lists start empty. The clock, the endpoint choice and the finisher
 * are replaceable functions, with built-in behaviour when unset.
 */
#include "web/JobSockets.h"

#include <QElapsedTimer>
#include <memory>

#include "model/GlobalTables.h"
#include "platform/net/SocketSlot.h"
#include "web/cJob.h"

namespace web {

std::vector<cJob*> JobSlots;
int32_t RunningJobs = 0;
int64_t LastJobEndTick = 0;

namespace JobSockets_detail {

// The replaceable functions and the socket list live in function-local statics, created on first
// use, so they do not depend on the order in which source files are initialised.
TickSource& tickSource() {
    static TickSource source;
    return source;
}

EndpointResolver& resolver() {
    static EndpointResolver r;
    return r;
}

PageFinisher& finisher() {
    static PageFinisher f;
    return f;
}

std::vector<std::unique_ptr<net::SocketSlot>>& sockets() {
    static std::vector<std::unique_ptr<net::SocketSlot>> s;
    return s;
}

cJob* jobAt(int32_t index) {
    if (index < 0 || index >= static_cast<int32_t>(JobSlots.size())) return nullptr;
    return JobSlots[size_t(index)];
}

void finishPage(int32_t index) {
    if (finisher()) {
        finisher()(index);
        return;
    }
    if (cJob* job = jobAt(index)) {
        job->Finish(-1, -1, 0, QString());
        job->DetachSock();
    }
}

// The handlers capture the index and not the job, so a slot can change jobs without being wired
// again. An event for a slot that has no job finds nullptr and reaches no job.
void wire(net::SocketSlot& s, int32_t index) {
    s.OnConnect = [index] {
        if (cJob* job = jobAt(index)) job->Connected();
    };
    s.OnDataArrival = [index](const QByteArray& bytes) {
        if (bytes.isEmpty()) return;
        if (cJob* job = jobAt(index)) job->SaveData(bytes);
    };
    s.OnSendComplete = [index] {
        if (cJob* job = jobAt(index)) job->SendComplete();
    };
    s.OnError = [index](int32_t number, const QString& description) {
        // Closed before the job hears of the error, so SockError runs with the socket already
        // shut.
        if (net::SocketSlot* sock = MediaSock(index)) sock->Close();
        if (cJob* job = jobAt(index)) job->SockError(number, description);
    };
    s.OnClose = [index] {
        cJob* job = jobAt(index);
        if (job && !job->PageClosed()) return;  // a transfer error; the scheduler retries it
        finishPage(index);
    };
}

}  // namespace JobSockets_detail

DownloadOptions& JobOptions() {
    static DownloadOptions options;
    return options;
}

// A replacement source's value is passed on unchanged; the offset of 1 applies to the built-in
// clock alone, which starts counting at the first call.
int64_t JobTick() {
    if (JobSockets_detail::tickSource()) return JobSockets_detail::tickSource()();
    static QElapsedTimer clock;
    if (!clock.isValid()) clock.start();
    return clock.elapsed() + 1;  // never 0: 0 means "not started" to the jobs
}

TickSource SetJobTickSource(TickSource source) {
    TickSource old = std::move(JobSockets_detail::tickSource());
    JobSockets_detail::tickSource() = std::move(source);
    return old;
}

// The proxy is tested first, so it also wins for the data service's host. With the default options
// and no proxy, that host gives port 500 under its own name, and any other host gives port 80.
Endpoint DefaultEndpoint(const QString& host, const QString& proxyHost, int32_t proxyPort) {
    if (!proxyHost.isEmpty()) return Endpoint{proxyHost, proxyPort};
    if (host == model::DataServiceHost) {
        const DownloadOptions& o = JobOptions();
        return Endpoint{o.UpdateHost.isEmpty() ? model::DataServiceHost : o.UpdateHost, o.UpdatePort};
    }
    return Endpoint{host, 80};
}

Endpoint ResolveEndpoint(const QString& host, const QString& proxyHost, int32_t proxyPort) {
    if (JobSockets_detail::resolver()) return JobSockets_detail::resolver()(host, proxyHost, proxyPort);
    return DefaultEndpoint(host, proxyHost, proxyPort);
}

bool HasEndpointResolver() { return bool(JobSockets_detail::resolver()); }

EndpointResolver SetEndpointResolver(EndpointResolver resolver) {
    EndpointResolver old = std::move(JobSockets_detail::resolver());
    JobSockets_detail::resolver() = std::move(resolver);
    return old;
}

void CreateMediaSockets(int32_t count) {
    auto& socks = JobSockets_detail::sockets();
    socks.clear();
    count = std::max<int32_t>(0, count);
    for (int32_t i = 0; i < count; ++i) {
        socks.push_back(std::make_unique<net::SocketSlot>(i));
        JobSockets_detail::wire(*socks.back(), i);
    }
    // JobSlots holds plain pointers, so resetting it deletes no job. A negative count was raised
    // to 0 above and leaves both lists empty.
    JobSlots.assign(size_t(count), nullptr);
}

int32_t MediaSockCount() { return static_cast<int32_t>(JobSockets_detail::sockets().size()); }

net::SocketSlot* MediaSock(int32_t index) {
    auto& socks = JobSockets_detail::sockets();
    if (index < 0 || index >= static_cast<int32_t>(socks.size())) return nullptr;
    return socks[size_t(index)].get();
}

PageFinisher SetPageFinisher(PageFinisher finisher) {
    PageFinisher old = std::move(JobSockets_detail::finisher());
    JobSockets_detail::finisher() = std::move(finisher);
    return old;
}

bool IsOnline() { return true; }

}  // namespace web
