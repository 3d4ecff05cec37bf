/*
 * Builds the program's fixed addresses and hands links to the desktop once they match one of two
 * accepted forms. OpenLinkAddress picks the mail or the web path, and each path makes its own
 * check before opening. Both share one replaceable opener function, which gets the trimmed address
 * in place of QDesktopServices.
 */
#include "mainwin/WebLinks.h"

#include <QDesktopServices>
#include <QRegularExpression>
#include <QUrl>

namespace mainwin {

namespace {
std::function<bool(const QString&)>& opener() {
    static std::function<bool(const QString&)> f;
    return f;
}
}  // namespace

QString HomeAddress(int32_t updatePort) {
    return QStringLiteral("http://") + kHomeHost + QLatin1Char(':') + QString::number(updatePort) +
           QLatin1Char('/');
}

QString ContactMail() { return QStringLiteral("contact@quarnelby.example"); }

QString ContactAddress() { return QStringLiteral("mailto:") + ContactMail(); }

QString KelvaraAddress() { return QStringLiteral("http://") + kHomeHost + QStringLiteral("/kelvara.html"); }

bool IsWebAddress(const QString& address) {
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    // A bare host name counts as relative because it has no scheme, and a mailto address has no
    // host, so both end here.
    if (!url.isValid() || url.isRelative() || url.host().isEmpty()) return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

bool OpenWebAddress(const QString& address) {
    if (!IsWebAddress(address)) return false;
    if (opener()) return opener()(address.trimmed());
    return QDesktopServices::openUrl(QUrl(address.trimmed(), QUrl::StrictMode));
}

bool IsMailAddress(const QString& address) {
    // The domain needs a dot: b is refused, b.c passes. A question mark fits no character class,
    // which keeps out subject or body fields.
    static const QRegularExpression plain(
        QStringLiteral("^mailto:[A-Za-z0-9._%+-]+@[A-Za-z0-9-]+(\\.[A-Za-z0-9-]+)+$"),
        QRegularExpression::CaseInsensitiveOption);
    return plain.match(address.trimmed()).hasMatch();
}

bool OpenMailAddress(const QString& address) {
    if (!IsMailAddress(address)) return false;
    if (opener()) return opener()(address.trimmed());
    return QDesktopServices::openUrl(QUrl(address.trimmed(), QUrl::StrictMode));
}

bool OpenLinkAddress(const QString& address) {
    // Whatever is not a mail address takes the web path, whose own check refuses other schemes.
    return IsMailAddress(address) ? OpenMailAddress(address) : OpenWebAddress(address);
}

void setWebOpener(std::function<bool(const QString&)> f) { opener() = std::move(f); }

QString OpenFailedText(const QString& what) {
    return QStringLiteral("无法打开") + what + QStringLiteral("：系统中没有可以打开它的浏览器或程序。");
}

}  // namespace mainwin
