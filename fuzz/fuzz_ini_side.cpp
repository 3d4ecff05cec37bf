// The ini reader and the side files beside the program: the input as the ini file (read for
// a few sections and keys, one of them taken from the input itself) and as a side list.
#include <QStringList>

#include "FuzzSupport.h"
#include "platform/settings/AppPaths.h"
#include "platform/settings/Ini.h"
#include "platform/text/TextFile.h"
#include "platform/ui/SideFileList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::init();
    const QByteArray in = fuzzing::bytes(data, size);
    const QString ini = fuzzing::writeFile(fuzzing::file(QStringLiteral("fuzz.ini")), in);
    const QString text = fuzzing::text(in);
    QList<QPair<QString, QString>> asks = {
        {"Option", "StoreRoot"}, {"数据更新", "Url"}, {"", ""}, {"Url", "x"}};
    // A section and key named in the input, so that reads that find something are tried too.
    const qsizetype open = text.indexOf(QLatin1Char('[')), close = text.indexOf(QLatin1Char(']'));
    const qsizetype eq = text.indexOf(QLatin1Char('='), close);
    if (open >= 0 && close > open && eq > close) {
        const QString section = text.mid(open + 1, close - open - 1);
        const QString key = text.mid(close + 1, eq - close - 1).trimmed();
        asks.append({section, key});
    }
    for (const auto& [section, key] : asks) {
        for (int maxBytes : {settings::IniBufferSize - 1, 0, 1, 7}) {
            const std::optional<QString> v = settings::ReadProfileString(ini, section, key, maxBytes);
            if (v) fuzzing::check(text::gbkWidth(*v) <= maxBytes, "an ini value longer than its buffer");
        }
        const QString v = settings::ReadIniString(ini, section, key);
        fuzzing::check(!v.contains(QLatin1Char('\t')), "an ini value keeps a TAB");
        fuzzing::check(!v.startsWith(QLatin1Char(' ')) && !v.endsWith(QLatin1Char(' ')),
                       "an ini value keeps outer blanks");
        fuzzing::check(!v.contains(QStringLiteral("//")), "an ini value keeps its comment");
    }

    fuzzing::writeFile(app::SideFile(QStringLiteral("fuzzlist")), in);
    const QStringList list = ui::readSideList(QStringLiteral("fuzzlist"));
    for (const QString& e : list) fuzzing::check(!e.isEmpty(), "an empty side-list entry");
    const QList<QStringList> rows = ui::readSideRows(QStringLiteral("fuzzlist"));
    fuzzing::check(rows.size() <= list.size(), "more side rows than entries");
    return 0;
}
