/*
 * Checks IniFile against the program's config file. Every write rewrites the file at once, and
 * section and key names match without regard to case. It reads boolean words and falls back to
 * defaults. It reads and rewrites files with a byte order mark and CRLF endings. A second IniFile
 * on the same path sees the first one's changes, and a failed write throws.
 */
#include "platform/os/app_paths.h"
#include "platform/ui/ini_file.h"
#include "tests/support/test_files.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// Rewrites the file outside IniFile, as another program would, so tests can feed raw text or
// change the file behind an open IniFile.
void writeInPlace(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

QString iniPath() { return AppConfigFile("Quoralis.ini"); }

} // namespace

TEST(IniFile, EveryChangeIsWrittenAtOnce) {
    IniFile ini(iniPath());
    ini.writeString("scanner_menu_f", "ComboBox1_Text", "เครื่องสแกน 1");
    EXPECT_EQ(readAll(iniPath()), "[scanner_menu_f]\nComboBox1_Text=เครื่องสแกน 1\n");
    ini.writeBool("user_request_approve_f", "cxCheckBox3_Checked", true);
    ini.writeInteger("SECURITY", "DB_PORT", 3306);
    // Matched regardless of case, so this replaces the first value while the stored names keep
    // their first spelling.
    ini.writeString("SCANNER_MENU_F", "combobox1_text", "two");
    EXPECT_EQ(readAll(iniPath()), "[scanner_menu_f]\nComboBox1_Text=two\n"
                                  "[user_request_approve_f]\ncxCheckBox3_Checked=TRUE\n"
                                  "[SECURITY]\nDB_PORT=3306\n");
    ini.writeBool("user_request_approve_f", "cxCheckBox3_Checked", false);
    EXPECT_TRUE(readAll(iniPath()).contains("cxCheckBox3_Checked=FALSE\n"));
    // Hidden files are listed too, so a temporary or backup file left beside the ini would show
    // here.
    const QStringList left = QDir(AppConfigFolder()).entryList(QDir::Files | QDir::Hidden);
    EXPECT_EQ(left, QStringList{"Quoralis.ini"});
}

TEST(IniFile, ReadsBooleanWordsAndDefaults) {
    // "x=1" and "empty=" are neither a true nor a false word, so the cases below expect the given
    // default for them.
    writeInPlace(iniPath(), "[b]\nt1=TRUE\nt2=yes\nt3=Y\nf1=False\nf2=NO\nf3=n\nx=1\nempty=\n");
    const IniFile ini(iniPath());
    struct Case {
        const char* key;
        bool defaultValue;
        bool expected;
    };
    const Case cases[] = {
        {"t1", false, true},   {"t2", false, true},     {"t3", false, true},       {"f1", true, false},
        {"f2", true, false},   {"f3", true, false},     {"x", false, false},       {"x", true, true},
        {"empty", true, true}, {"missing", true, true}, {"missing", false, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ini.readBool("b", c.key, c.defaultValue), c.expected) << c.key;
}

TEST(IniFile, ReadsWindowsStyleFilesAndKeepsOtherLines) {
    writeInPlace(iniPath(),
                 "\xEF\xBB\xBF; settings\r\n[SECURITY]\r\n DB_SERVER = 10.0.0.5 \r\nDB_PORT=abc\r\n"
                 "\r\n[Other]\r\nkey=a=b\r\n");
    IniFile ini(iniPath());
    EXPECT_EQ(ini.readString("security", "db_server"), "10.0.0.5");
    EXPECT_EQ(ini.readInteger("SECURITY", "DB_PORT", 3306), 3306);
    EXPECT_EQ(ini.readString("Other", "key"), "a=b");
    EXPECT_EQ(ini.readString("Other", "missing", "d"), "d");
    // "key" exists only under [Other], so it is not found under SECURITY.
    EXPECT_FALSE(ini.valueExists("SECURITY", "key"));
    ini.writeString("SECURITY", "DB_NAME", "zev\nDB_SERVER=evil");
    // On rewrite the byte order mark and carriage returns go and spaces around names and values
    // are trimmed. The comment and the blank line stay, and the new key follows the last key of
    // its section. The newline in the value became a space, so it could not add a DB_SERVER line.
    EXPECT_EQ(readAll(iniPath()),
              "; settings\n[SECURITY]\nDB_SERVER=10.0.0.5\nDB_PORT=abc\nDB_NAME=zev DB_SERVER=evil\n"
              "\n[Other]\nkey=a=b\n");
    EXPECT_EQ(ini.readString("SECURITY", "DB_SERVER"), "10.0.0.5");
}

TEST(IniFile, ReadsAgainWhenTheFileChangedOnDisk) {
    IniFile first(iniPath());
    IniFile second(iniPath());
    first.writeString("s", "a", "1");
    EXPECT_EQ(second.readString("s", "a"), "1");
    second.writeString("s", "b", "2");
    EXPECT_EQ(first.readString("s", "b"), "2");
    first.writeString("s", "c", "3");
    EXPECT_EQ(readAll(iniPath()), "[s]\na=1\nb=2\nc=3\n");
    writeInPlace(iniPath(), "[s]\na=changed outside\n");
    EXPECT_EQ(first.readString("s", "a"), "changed outside");
    // The outside rewrite dropped c, so the instance reads the file again rather than keeping its
    // earlier values.
    EXPECT_FALSE(first.valueExists("s", "c"));
    QFile::remove(iniPath());
    EXPECT_EQ(first.readString("s", "a", "gone"), "gone");
}

TEST(IniFile, AFailedWriteThrowsAndKeepsWhatIsOnDisk) {
    const QString folder = AppConfigFolder() + "sub/";
    QDir().mkpath(folder);
    IniFile ini(folder + "x.ini");
    ini.writeString("s", "a", "1");
    // With the folder gone the write cannot land; afterwards the read finds no file and returns
    // the default.
    ASSERT_TRUE(QDir(folder).removeRecursively());
    EXPECT_THROW(ini.writeString("s", "a", "2"), std::runtime_error);
    EXPECT_EQ(ini.readString("s", "a", "none"), "none");
}
