/*
 * Builds two lookup tables on first use, one from a padded short team name to its numeric code and
 * one from a league number to its key. Both sit in one static object that the two accessors share.
 * A code carries its league, so code / 10000 is the number to look up in the other table.
 */
#include "workset/import/FileImport.h"

namespace wsimport {
namespace {

struct LeagueNames {
    int32_t league;
    const char16_t* names;
};

// Short names (six GBK bytes each) by league, in the order their codes are given.
const LeagueNames kLeagueNames[] = {
    {0, u"亚特兰-博洛尼-佛罗伦-尤  文-拉齐奥-莱  切-AC米兰-帕尔玛-佩鲁贾-罗  马-乌迪内-维罗纳-布雷西-国  米-都  灵-皮亚琴-威尼斯-切  沃-摩德纳-恩波利-雷吉纳-科  莫-锡耶纳-桑  普-安科纳-卡利亚-利沃诺-巴勒莫-梅西纳-阿斯科-特雷维-卡塔尼-热那亚-那不勒"},
    {1, u"曼  联-莱切斯-纽卡斯-利物浦-热  刺-阿森纳-利兹联-埃弗顿-切尔西-米德尔-查尔顿-维  拉-德比郡-伊普斯-桑德兰-南安普-西汉姆-富勒姆-博尔顿-布莱克-朴茨茅-狼  队-曼  城-伯明翰-西布朗-诺维奇-水晶宫-桑德兰-维  冈-雷  丁-沃特福-谢菲联"},
    {2, u"多  特-赫  塔-勒  沃-纽伦堡-慕尼黑-罗斯托-汉  堡-不来梅-门  兴-拜  仁-沙尔克-沃尔夫-斯图加-凯  泽-科特布-汉诺威-比勒菲-波  鸿-科  隆-弗赖堡-法兰克-美因兹-杜伊斯-缅恩斯-亚  琛-卡尔斯"},
    {3, u"巴斯蒂-朗  斯-甘  冈-里  昂-里  尔-波尔多-马  赛-南  特-尼  斯-勒阿弗-蒙彼利-雷  恩-日耳曼-欧塞尔-色  当-索  肖-斯特拉-阿雅克-特鲁瓦-摩纳哥-梅  斯-勒  芒-图卢兹-冈  队-圣艾蒂-伊斯特-南  锡-埃蒂安-洛里昂-瓦朗谢-卡  昂"},
    {4, u"法  国-以色列-斯洛文-塞浦路-马耳他-丹  麦-挪  威-罗马尼-卢森堡-波  黑-奥地利-荷  兰-捷  克-摩尔多-白俄罗-拉脱维-波  兰-瑞  典-匈牙利-圣马力-苏格兰-德  国-立陶宛-法罗群-冰  岛-西班牙-乌克兰-亚美尼-北爱尔-希  腊-土耳其-英格兰-列支敦-马其顿-斯洛伐-保加利-比利时-爱沙尼-克罗地-安道尔-意大利-威尔士-芬  兰-塞尔维-阿塞拜-瑞  士-俄罗斯-阿尔巴-爱尔兰-格鲁吉-葡萄牙-秘  鲁-巴  西-智  利-阿根廷-墨西哥-乌拉圭-巴拉圭-哥伦比-委内瑞-玻利维-厄瓜多-哥斯达-中  国-巴  林-印  尼-韩  国-约  旦-日  本-阿  曼-伊  朗-泰  国-卡塔尔-科威特-伊拉克-沙  特-土库曼-乌兹别-阿联酋-马  里-加  纳-突尼斯-摩洛哥-澳大利-塞  黑-塞内加-尼日利-喀麦隆-南  非-美  国-哈萨克"},
    {5, u"拉赫蒂-迈  帕-库迪皮-土尔库-坦佩雷-查  路-英  特-阿里安-马里汉-洛瓦尼-赫尔辛-TP47  -哈  卡-古比斯-瓦  萨-洪  卡-奥  卢-维京吉"},
    {6, u"博多格-罗森博-阿勒桑-奥德格-费德列-维  京-特罗姆-汉  坎-瓦勒伦-布  兰-利勒斯-利  恩-莫尔德-斯  达-桑  德-斯塔贝-斯托姆"},
    {7, u"桑斯瓦-埃尔夫-马尔默-哥特堡-佐加顿-赫  根-卡  马-加费莱-阿西里-哈马尔-奥尔格-兰斯科-辛  堡-哈尔姆-哥德堡-索尔纳-奥斯特-哈马比-加尔斯-卡尔马-奥雷布-特雷勒-布洛马"},
    {9, u"卡迪斯-塞尔塔-赫塔菲-马洛卡-马拉加-塞维利-西班牙-社  会-奥萨苏-阿拉维-巴  萨-瓦伦西-维拉利-萨拉戈-皇  马-贝蒂斯-拉科鲁-马竞技-桑坦德-毕尔巴-莱万特-塔拉戈-维尔瓦-穆尔西-阿尔梅-瓦拉多"},
    {12, u"大  阪-磐  田-横滨飞-横滨水-清  水-大  分-大  宫-甲  府-雷素尔-东  京-新  泻-广  岛-川  崎-千  叶-鹿  岛-浦  和-名古屋-神  户"},
    {13, u"美  洲-巴拉纳-利斯菲-诺蒂卡-桑托斯-圣保罗-巴国际-博塔弗-弗拉门-戈伊亚-格雷米-科林蒂-克鲁塞-尤文图-巴拉竞-费古埃-弗鲁米-米涅罗-帕尔梅-达伽马"},
};

struct Tables {
    QHash<QString, int32_t> codes;
    QHash<int32_t, QString> keys;
    Tables() {
        const char* keyNames[] = {"ItalyA", "England", "Germany", "France", "Inter", "Finland", "Norway", "Sweden",
                                  "Uefa", "SpainA", "ItalyB", "SpainB", "Japan", "Brazil", "AsiaCup", "AmericaCup"};
        // Leagues 8, 10, 11, 14 and 15 get a key here although kLeagueNames has no names for them.
        for (int i = 0; i < 16; ++i) keys.insert(i, QString::fromLatin1(keyNames[i]));
        for (const auto& l : kLeagueNames) {
            // Names are not trimmed, so the blanks inside "曼  联" belong to the key and a lookup
            // must use the same padding.
            const QStringList names = QString::fromUtf16(l.names).split(QLatin1Char('-'));
            // The code comes from the position in the list, so new names belong at the end. The
            // first entry of a repeated name wins, yet the repeat still uses up a position: "桑德兰"
            // in league 1 stays 10015, and "维  冈" after its second entry is 10029.
            for (int p = 0; p < names.size(); ++p)
                if (!codes.contains(names[p])) codes.insert(names[p], l.league * 10000 + p + 1);
            // A second spelling of "日耳曼", the 13th name of league 3; the number must follow if
            // that list is reordered.
            if (l.league == 3 && !codes.contains(QStringLiteral("日尔曼"))) codes.insert(QStringLiteral("日尔曼"), 30013);
            if (l.league == 6 && !codes.contains(QStringLiteral("桑德菲"))) codes.insert(QStringLiteral("桑德菲"), 60016);
        }
    }
};

const Tables& tables() {
    static const Tables t;
    return t;
}

}  // namespace

const QHash<QString, int32_t>& TeamCodes() { return tables().codes; }
const QHash<int32_t, QString>& LeagueKeys() { return tables().keys; }

}  // namespace wsimport
