/*
 * Turns VB error numbers into thrown Error exceptions. Callers such as the checked arithmetic give
 * raise a number alone; raise fills in the source and description, asking standardDescription for
 * the text, and throws, so control resumes only at a catch. The texts are fixed Chinese strings
 * that do not follow the system language.
 */
#include "platform/vb/VbError.h"

namespace vb {

QString standardDescription(long number) {
    switch (number) {
        case 5:
            return QStringLiteral("无效的过程调用或参数");
        case 6:
            return QStringLiteral("溢出");
        case 7:
            return QStringLiteral("内存不够");
        case 9:
            return QStringLiteral("下标越界");
        case 10:
            return QStringLiteral("该数组为定长的或临时被锁定");
        case 11:
            return QStringLiteral("被零除");
        case 13:
            return QStringLiteral("类型不匹配");
        case 28:
            return QStringLiteral("堆栈溢出");
        case 35:
            return QStringLiteral("未定义 Sub 或 Function");
        case 53:
            return QStringLiteral("文件未找到");
        case 70:
            return QStringLiteral("没有权限");
        case 91:
            return QStringLiteral("对象变量未设置");
        case 92:
            return QStringLiteral("For 循环未初始化");
        case 94:
            return QStringLiteral("无效使用 Null");
        case 424:
            return QStringLiteral("缺少对象");
        case 429:
            return QStringLiteral("ActiveX 部件不能创建对象");
        case 438:
            return QStringLiteral("对象不支持此属性或方法");
        case 450:
            return QStringLiteral("错误的参数个数或无效的参数属性值");
        case 451:
            return QStringLiteral("对象不是一个集合");
        case 500:
            return QStringLiteral("变量未定义");
        case 501:
            return QStringLiteral("非法赋值");
        case 506:
            return QStringLiteral("类没有被定义");
        case 5017:
            return QStringLiteral("正则表达式中的语法错误");
        default:
            return QStringLiteral("应用程序定义的错误或对象定义的错误");
    }
}

// Empty and null strings both count as missing. raise(6) therefore throws number 6 with the source
// "QuarnelbyCenter" and the standard overflow text, while a given description replaces that text
// and leaves the number as it is.
void raise(long number, const QString& source, const QString& description) {
    throw Error(number, source.isEmpty() ? QStringLiteral("QuarnelbyCenter") : source,
                description.isEmpty() ? standardDescription(number) : description);
}

}  // namespace vb
