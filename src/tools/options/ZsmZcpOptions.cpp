/*
 * Loads and stores the choices for two output files, each with a tick box, a path and a set of
 * parameter texts, and hands them to the writers. Loading may replace a remembered path by a
 * numbered one, so the path shown can differ from the one saved. In the handover an empty file
 * name means that the file is not to be written.
 */
#include "tools/options/ZsmZcpOptions.h"

#include <QFileInfo>
#include <QStringList>

#include "platform/settings/Settings.h"
#include "util/FileNames.h"
#include "util/TextHelpers.h"

namespace options {

ZsmZcpHandover ZsmZcp;

namespace {

void readCheck(const QString& key, bool& box) {
    const QString v = settings::GetSetting(key);
    // Text other than "1" or "0", such as that of a missing setting, leaves the default of the
    // box.
    if (v == QStringLiteral("1")) box = true;
    if (v == QStringLiteral("0")) box = false;
}

QString checkText(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

QString proposedPath(const QString& key, bool autoName) {
    QString path = settings::GetSetting(key);
    // Without a remembered path there is nothing to number, and the empty text is returned as it
    // is.
    if (!path.isEmpty() && autoName)
        path = util::NextFreeFileName(util::StartSerialFileName(path, 1000), 50000);
    return path;
}

template <size_t N>
void readParams(const QString& key, std::array<QString, N>& boxes) {
    const QString v = settings::GetSetting(key);
    if (v.isEmpty()) return;
    // The parameter texts contain "|", "~" and "-" themselves, so "@" parts them:
    // "8-10@7-10@E|0-33@S|0-14" fills four boxes. Any other count of parts leaves all defaults in
    // place.
    const QStringList parts = v.split(QChar('@'));
    if (parts.size() != qsizetype(N)) return;
    for (size_t i = 0; i < N; ++i) boxes[i] = parts[qsizetype(i)];
}

template <size_t N>
QString joinParams(const std::array<QString, N>& boxes) {
    QStringList parts;
    for (const QString& s : boxes) parts << s;
    return parts.join(QChar('@'));
}

}  // namespace

ZsmZcpState LoadZsmZcpState() {
    ZsmZcpState s;
    // The two numbering boxes are read before the paths, because proposedPath needs their final
    // values.
    readCheck(QStringLiteral("ZsmZcp_chkAutoNameZsm"), s.chkAutoNameZsm);
    readCheck(QStringLiteral("ZsmZcp_chkAutoNameZcp"), s.chkAutoNameZcp);
    readCheck(QStringLiteral("ZsmZcp_chkZsm"), s.chkZsm);
    const QString zsm = proposedPath(QStringLiteral("ZsmZcp_txtZsm"), s.chkAutoNameZsm);
    if (!zsm.isEmpty()) s.fileZsm = zsm;
    readCheck(QStringLiteral("ZsmZcp_chkZcp"), s.chkZcp);
    const QString zcp = proposedPath(QStringLiteral("ZsmZcp_txtZcp"), s.chkAutoNameZcp);
    if (!zcp.isEmpty()) s.fileZcp = zcp;
    readParams(QStringLiteral("ZsmZcp_txtZsmPara"), s.zsmPara);
    readParams(QStringLiteral("ZsmZcp_txtZcpPara"), s.zcpPara);
    return s;
}

void SaveZsmZcpState(const ZsmZcpState& s) {
    settings::SaveSetting(QStringLiteral("ZsmZcp_chkZsm"), checkText(s.chkZsm));
    settings::SaveSetting(QStringLiteral("ZsmZcp_txtZsm"), s.fileZsm);
    settings::SaveSetting(QStringLiteral("ZsmZcp_chkZcp"), checkText(s.chkZcp));
    settings::SaveSetting(QStringLiteral("ZsmZcp_txtZcp"), s.fileZcp);
    settings::SaveSetting(QStringLiteral("ZsmZcp_chkAutoNameZsm"), checkText(s.chkAutoNameZsm));
    settings::SaveSetting(QStringLiteral("ZsmZcp_chkAutoNameZcp"), checkText(s.chkAutoNameZcp));
    settings::SaveSetting(QStringLiteral("ZsmZcp_txtZsmPara"), joinParams(s.zsmPara));
    settings::SaveSetting(QStringLiteral("ZsmZcp_txtZcpPara"), joinParams(s.zcpPara));
}

void AcceptZsmZcp(const ZsmZcpState& s, ZsmZcpHandover& out) {
    // The path is trimmed before it is tested below, so a path of blanks alone counts as not
    // chosen. In that case the parameters of an earlier accept stay in place, and a reader has to
    // look at the file name first.
    out.ZsmFile = s.chkZsm ? util::TrimBlanks(s.fileZsm) : QString();
    out.ZcpFile = s.chkZcp ? util::TrimBlanks(s.fileZcp) : QString();
    if (!out.ZsmFile.isEmpty()) out.ZsmParams = s.zsmPara;
    if (!out.ZcpFile.isEmpty()) out.ZcpParams = s.zcpPara;
}

void CancelZsmZcp(ZsmZcpHandover& out) {
    out.ZsmFile.clear();
    out.ZcpFile.clear();
}

}  // namespace options
