#pragma once
// The main-window fixture with a local web server: every connection the window's jobs open
// goes to the server, and no proxy from the environment stands in the way.
#include <QByteArray>

#include "MainwinFixture.h"
#include "support/LocalHttpServer.h"
#include "web/JobSockets.h"

class MainwinServerTest : public MainwinTest {
protected:
    void SetUp() override {
        MainwinTest::SetUp();
        savedProxy_ = qgetenv("http_proxy");
        qunsetenv("http_proxy");
        const quint16 port = server_.port();
        oldResolver_ = web::SetEndpointResolver([port](const QString&, const QString&, int32_t) {
            return web::Endpoint{QStringLiteral("127.0.0.1"), port};
        });
    }
    void TearDown() override {
        web::SetEndpointResolver(std::move(oldResolver_));
        if (!savedProxy_.isNull()) qputenv("http_proxy", savedProxy_);
        MainwinTest::TearDown();
    }
    testing_support::LocalHttpServer server_;

private:
    web::EndpointResolver oldResolver_;
    QByteArray savedProxy_;
};
