/*
 * Turns error numbers into the texts and sources that scripts report, and turns HRESULTs into VB
 * error numbers. The two raise functions attach the engine's compile or run-time source and end in
 * vb::raise, so neither returns to its caller. The functions keep no state, and their tables are
 * fixed at compile time.
 */
#include "platform/script/ScriptErrors.h"

#include "platform/vb/VbError.h"

namespace script {

// The const pointers have external linkage only because the header declares them extern, so that
// include must stay. Their bytes are UTF-8, which is why users convert them with
// QString::fromUtf8.
const char* const kCompileSource = "Microsoft VBScript 编译器错误";
const char* const kRuntimeSource = "Microsoft VBScript 运行时错误";

// Gives the text of a compile error. The number is the only key, so constants that share one share
// its text: kErrInvalidNumber and kErrOverflowConst are both 1031. A number without a case gets
// the same text as 1002, so the result is not empty for a newly added constant, but it is
// unspecific until a case is added here.
QString compileDescription(long number) {
    switch (number) {
        case 1002:
            return QStringLiteral("语法错误");
        case 1005:
            return QStringLiteral("缺少 '('");
        case 1006:
            return QStringLiteral("缺少 ')'");
        case 1010:
            return QStringLiteral("缺少标识符");
        case 1011:
            return QStringLiteral("缺少 '='");
        case 1012:
            return QStringLiteral("缺少 'If'");
        case 1013:
            return QStringLiteral("缺少 'To'");
        case 1014:
            return QStringLiteral("缺少 'End'");
        case 1015:
            return QStringLiteral("缺少 'Function'");
        case 1016:
            return QStringLiteral("缺少 'Sub'");
        case 1017:
            return QStringLiteral("缺少 'Then'");
        case 1018:
            return QStringLiteral("缺少 'Wend'");
        case 1019:
            return QStringLiteral("缺少 'Loop'");
        case 1020:
            return QStringLiteral("缺少 'Next'");
        case 1021:
            return QStringLiteral("缺少 'Case'");
        case 1022:
            return QStringLiteral("缺少 'Select'");
        case 1023:
            return QStringLiteral("缺少表达式");
        case 1024:
            return QStringLiteral("缺少语句");
        case 1025:
            return QStringLiteral("语句未结束");
        case 1026:
            return QStringLiteral("缺少整型常数");
        case 1027:
            return QStringLiteral("缺少 'While' 或 'Until'");
        case 1031:
            return QStringLiteral("无效数字");
        case 1032:
            return QStringLiteral("无效字符");
        case 1033:
            return QStringLiteral("未结束的字符串常量");
        case 1039:
            return QStringLiteral("无效的 'exit' 语句");
        case 1040:
            return QStringLiteral("无效的 'for' 循环控制变量");
        case 1041:
            return QStringLiteral("名称重定义");
        case 1037:
            return QStringLiteral("无效使用 'Me' 关键字");
        case 1046:
            return QStringLiteral("缺少 'In'");
        case 1047:
            return QStringLiteral("缺少 'Class'");
        case 1048:
            return QStringLiteral("必须在类的内部定义");
        case 1049:
            return QStringLiteral("在属性声明中缺少 Let，Set 或 Get");
        case 1050:
            return QStringLiteral("缺少 'Property'");
        case 1051:
            return QStringLiteral("参数数目必须与属性说明一致");
        case 1052:
            return QStringLiteral("在类中不能有多个缺省的属性/方法");
        case 1053:
            return QStringLiteral("类初始化或终止不能带参数");
        case 1057:
            return QStringLiteral("'Default' 说明必须同时说明 'Public'");
        case 1029:
            return QStringLiteral("缺少 'With'");
        case 1054:
            return QStringLiteral("Property Set 或 Let 必须至少有一个参数");
        case 1058:
            return QStringLiteral("只能在 Property Get 中指定 'Default'");
        default:
            return QStringLiteral("语法错误");
    }
}

// Tries VB's own facility first, then the table, and otherwise hands the number back.
long vbNumberOfHresult(long hresult) {
    // long may be 32 or 64 bits wide; keeping the low 32 bits makes a sign-extended negative value
    // and its unsigned form compare alike.
    const auto h = static_cast<uint32_t>(hresult);
    // The upper half must be 800A and the lower half is then the number: 0x800A000D gives 13. A
    // lower half of zero is excluded, because 0 would read as no error; 0x800A0000 therefore comes
    // back unchanged.
    if ((h & 0xFFFF0000u) == 0x800A0000u && (h & 0xFFFFu) != 0)
        return static_cast<long>(h & 0xFFFFu);  // VB's own facility
    struct Pair {
        uint32_t hresult;
        long number;
    };
    // Several HRESULTs may share one number, such as 70 for both access-denied codes, so the
    // mapping cannot be reversed. The order of the rows does not matter as long as each HRESULT
    // appears once.
    static constexpr Pair known[] = {
        {0x80004001u, 445},  // E_NOTIMPL
        {0x80004002u, 430},  // E_NOINTERFACE
        {0x80070005u, 70},   // E_ACCESSDENIED
        {0x8007000Eu, 7},    // E_OUTOFMEMORY
        {0x80070057u, 5},    // E_INVALIDARG
        {0x80020001u, 438},  // DISP_E_UNKNOWNINTERFACE
        {0x80020003u, 438},  // DISP_E_MEMBERNOTFOUND
        {0x80020004u, 448},  // DISP_E_PARAMNOTFOUND
        {0x80020005u, 13},   // DISP_E_TYPEMISMATCH
        {0x80020006u, 438},  // DISP_E_UNKNOWNNAME
        {0x80020007u, 446},  // DISP_E_NONAMEDARGS
        {0x80020008u, 458},  // DISP_E_BADVARTYPE
        {0x8002000Au, 6},    // DISP_E_OVERFLOW
        {0x8002000Bu, 9},    // DISP_E_BADINDEX
        {0x8002000Cu, 447},  // DISP_E_UNKNOWNLCID
        {0x8002000Du, 10},   // DISP_E_ARRAYISLOCKED
        {0x8002000Eu, 450},  // DISP_E_BADPARAMCOUNT
        {0x8002000Fu, 449},  // DISP_E_PARAMNOTOPTIONAL
        {0x80020011u, 451},  // DISP_E_NOTACOLLECTION
        {0x80020012u, 11},   // DISP_E_DIVBYZERO
        {0x80030002u, 53},   // STG_E_FILENOTFOUND
        {0x80030003u, 76},   // STG_E_PATHNOTFOUND
        {0x80030005u, 70},   // STG_E_ACCESSDENIED
        {0x80030008u, 7},    // STG_E_INSUFFICIENTMEMORY
        {0x80030050u, 58},   // STG_E_FILEALREADYEXISTS
        {0x80030070u, 61},   // STG_E_MEDIUMFULL
        {0x80040154u, 429},  // REGDB_E_CLASSNOTREG
        {0x800401E3u, 429},  // MK_E_UNAVAILABLE
        {0x800401F3u, 429},  // CO_E_CLASSSTRING
    };
    for (const Pair& p : known)
        if (p.hresult == h) return p.number;
    // Returns the argument, not h, so the sign survives: 0x80040201 passed as -2147220991 stays
    // -2147220991 and does not become 2147746305.
    return hresult;
}

void raiseCompile(long number) {
    vb::raise(number, QString::fromUtf8(kCompileSource), compileDescription(number));
}

void raiseRuntime(long number) {
    // The time-out is a host error outside VB's numbering, so its text is given here; for the
    // other numbers vb::raise is called without a description.
    if (number == kErrTimeout)
        vb::raise(number, QString::fromUtf8(kRuntimeSource), QStringLiteral("脚本运行超时，已中止"));
    vb::raise(number, QString::fromUtf8(kRuntimeSource));
}

}  // namespace script
