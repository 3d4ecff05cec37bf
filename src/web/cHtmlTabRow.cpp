/*
 * Cuts the HTML of one table row into cell objects and serves them as objects or as text. The
 * accessors first go through parseWhenNeeded, which fills the cell list and records its length; a
 * new row text resets both, so the next request cuts again.
 */
#include "web/cHtmlTabRow.h"

#include "web/PageRegex.h"

namespace web {

void cHtmlTabRow::setRowStr(const QString& DocStr) {
    rowStr_ = DocStr;
    cells_.clear();
    cellCount_ = -1;
}

std::shared_ptr<cHtmlTabCell> cHtmlTabRow::GetCellObject(const QString& TdStr) {
    return std::make_shared<cHtmlTabCell>(TdStr);
}

int32_t cHtmlTabRow::GetTabCells(const QString& RowStr, std::vector<std::shared_ptr<cHtmlTabCell>>& Cells) {
    static const regexp::VbRegExp cellRe = detail::pageRegExp(QStringLiteral("<TD[\\s\\S]*?>.*?</TD>"));
    Cells.clear();
    QString flat = RowStr;
    // Match offsets refer to this shortened copy, so the cells are cut from it and not from
    // RowStr.
    flat.remove(QStringLiteral("\r\n"));
    cellRe.ForEachMatch(flat, [&](const regexp::VbMatchSpan& m) {
        Cells.push_back(GetCellObject(flat.mid(m.start, m.length)));
        return true;
    });
    return static_cast<int32_t>(Cells.size());
}

void cHtmlTabRow::parseWhenNeeded() {
    // A row without cells stores 0, which is not negative, so it is not searched again.
    if (cellCount_ < 0) cellCount_ = GetTabCells(rowStr_, cells_);
}

int32_t cHtmlTabRow::CellCount() {
    parseWhenNeeded();
    return cellCount_;
}

std::shared_ptr<cHtmlTabCell> cHtmlTabRow::Item(int32_t Index) {
    parseWhenNeeded();
    if (Index < 0 || Index >= cellCount_) return nullptr;
    return cells_[static_cast<size_t>(Index)];
}

QString cHtmlTabRow::RowText(const QString& DeliStr) {
    parseWhenNeeded();
    if (cellCount_ <= 0) return QString();
    QString out;
    for (int32_t i = 0; i < cellCount_; ++i) {
        if (i > 0) out += DeliStr;
        out += cells_[static_cast<size_t>(i)]->Text();
    }
    // Runs on the joined text, so an "&nbsp;" inside DeliStr disappears too.
    out.remove(QStringLiteral("&nbsp;"), Qt::CaseSensitive);
    return out;
}

QStringList cHtmlTabRow::CellTexts() {
    parseWhenNeeded();
    QStringList out;
    out.reserve(cellCount_);
    for (const auto& c : cells_) out << c->Text();
    return out;
}

}  // namespace web
