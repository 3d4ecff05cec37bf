#pragma once
// The program's own web and mail addresses and the one way the main window hands an address
// to the desktop: only http and https addresses and plain "mailto:" addresses are opened,
// everything else is refused.
#include <QString>
#include <functional>

namespace mainwin {

// The program web site's host (the home page, the contact page and the Kelvara page).
inline const QString kHomeHost = QStringLiteral("www.quarnelby.example");
inline const QString kProductName = QStringLiteral("Quarnelby");

// "http://<host>:<port>/": the home page asked for on the data service's port.
QString HomeAddress(int32_t updatePort);
// The maker's contact mail address (the project's own, no person's), and "mailto:" with it.
QString ContactMail();
QString ContactAddress();
// The site's page about the Kelvara data tool.
QString KelvaraAddress();

// True for an absolute http or https address with a host.
bool IsWebAddress(const QString& address);

// Opens a web address in the desktop's browser; false (nothing opened) for anything that is
// not an http or https address, and when the desktop has no browser to open it.
bool OpenWebAddress(const QString& address);

// True for "mailto:" followed by one plain address (no further fields, no blanks).
bool IsMailAddress(const QString& address);
// Opens a new mail message to a "mailto:" address; false (nothing opened) for anything else,
// and when the desktop has no mail program.
bool OpenMailAddress(const QString& address);
// A link's address: a web address opens in the browser, a mail address in the mail program.
bool OpenLinkAddress(const QString& address);

// Replaces what OpenWebAddress and OpenMailAddress do with an accepted address (tests; its
// answer is the desktop's); an empty function restores the desktop.
void setWebOpener(std::function<bool(const QString&)> opener);

// The status text when an address or file could not be opened.
QString OpenFailedText(const QString& what);

}  // namespace mainwin
