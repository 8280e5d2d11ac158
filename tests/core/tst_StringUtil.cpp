/*
 * Checks that StringUtil turns C strings and string views into QString as UTF-8, with null and
 * empty input giving a string equal to QString().
 */
#include "core/StringUtil.h"
#include "support/TestHarness.h"

#include <QTest>

using orlamo::StringUtil;

class TestStringUtil : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void builders()
    {
        QCOMPARE(StringUtil::safeStaticString("Grüße"), QStringLiteral("Grüße"));
        QCOMPARE(StringUtil::safeStaticString(static_cast<const char*>(nullptr)), QString());
        // The explicit length 4 carries the embedded NUL and the c after it.
        QCOMPARE(StringUtil::safeStaticString(std::string_view("ab\0c", 4)), QString::fromUtf8("ab\0c", 4));
        QCOMPARE(StringUtil::fromStdStringView(std::string_view()), QString());
        QCOMPARE(StringUtil::fromStdStringView(std::string_view("日本")), QStringLiteral("日本"));
    }
};

ORLAMO_TEST_MAIN(TestStringUtil)
#include "tst_StringUtil.moc"
