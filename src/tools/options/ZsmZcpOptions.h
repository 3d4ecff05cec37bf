#pragma once
// Options of the super-media and comparison-plan export ("导出为超级媒体/超级对比方案..."):
// which files are written, their paths and parameter texts, the proposal of the next free
// numbered name, and the values handed to the writers. Widget-free; settings keys ZsmZcp_*.
#include <QString>
#include <array>

namespace options {

struct ZsmZcpState {
    bool chkZsm = true, chkZcp = true;
    bool chkAutoNameZsm = true, chkAutoNameZcp = true;
    QString fileZsm, fileZcp;
    std::array<QString, 4> zsmPara{QStringLiteral("8-10"), QStringLiteral("7-10"), QStringLiteral("E|0-33"),
                                   QStringLiteral("S|0-14")};
    std::array<QString, 3> zcpPara{QStringLiteral("-2~2|-4~4"), QStringLiteral("0-22"),
                                   QStringLiteral("0-10")};
};

struct ZsmZcpHandover {
    QString ZsmFile;  // "" when not chosen, cancelled or closed
    QString ZcpFile;
    std::array<QString, 4> ZsmParams;  // set only when ZsmFile is not empty
    std::array<QString, 3> ZcpParams;  // set only when ZcpFile is not empty
};

extern ZsmZcpHandover ZsmZcp;

// The stored state, remembered paths numbered (and advanced past existing files) when the
// numbering box is ticked.
ZsmZcpState LoadZsmZcpState();
// Stores all eight settings (also after a cancel).
void SaveZsmZcpState(const ZsmZcpState& s);

void AcceptZsmZcp(const ZsmZcpState& s, ZsmZcpHandover& out);
void CancelZsmZcp(ZsmZcpHandover& out);

}  // namespace options
