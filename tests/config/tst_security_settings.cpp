// The administrator's [keamanan] section of tarven-institusi.ini: the idle lock's minutes
// and whether the link to the server must be encrypted. A value that cannot be used gives
// the default and a note for standard error; the installer's tool keeps the section when it
// writes the institution's identity again.
#include "InstallationIdentity.h"
#include "SecuritySettings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Replaces the whole ini file in the folder. QVERIFY inside this helper only returns from the
// helper, so a failed open is recorded and the calling test goes on to read a missing file.
void writeIni(const QString &folder, const QByteArray &text)
{
    QFile file(QDir(folder).filePath(InstallationIdentity::fileName));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The QFile closes at the end of this scope, so the bytes are on disk before
    // SecuritySettings::read opens the file.
    file.write(text);
}

} // namespace

class TestSecuritySettings : public QObject {
    Q_OBJECT

private slots:
    // Each row gives one line placed under [keamanan], the minutes expected, and a fragment the
    // single note must contain. Every refused value falls back to 10 minutes.
    void lockMinutes_data()
    {
        QTest::addColumn<QByteArray>("line"); // empty: no such line
        QTest::addColumn<double>("minutes");
        QTest::addColumn<QString>("note"); // empty: none
        QTest::newRow("absent") << QByteArray() << 10.0 << "";
        QTest::newRow("whole") << QByteArray("kunci_menit=15") << 15.0 << "";
        QTest::newRow("off") << QByteArray("kunci_menit=0") << 0.0 << "";
        QTest::newRow("decimal point") << QByteArray("kunci_menit=0.5") << 0.5 << "";
        // A decimal comma is accepted as well as a point: "1,5" reads as 1.5 minutes.
        QTest::newRow("decimal comma") << QByteArray("kunci_menit=1,5") << 1.5 << "";
        QTest::newRow("empty") << QByteArray("kunci_menit=") << 10.0 << "kunci_menit= kosong";
        QTest::newRow("negative") << QByteArray("kunci_menit=-5") << 10.0 << "kunci_menit=-5 negatif";
        QTest::newRow("text") << QByteArray("kunci_menit=sepuluh") << 10.0 << "kunci_menit=sepuluh bukan angka";
        // 1e300 parses as a number but is over the 1440-minute cap named in the note, so the
        // default applies.
        QTest::newRow("huge") << QByteArray("kunci_menit=1e300") << 10.0 << "kunci_menit=1e300 melebihi 1440 menit";
        // The note for nan is checked only for "bukan angka", not for the line's echo.
        QTest::newRow("not a number") << QByteArray("kunci_menit=nan") << 10.0 << "bukan angka";
        // 0.001 minutes is 0.06 seconds, under one second, so it is refused, while 0.5 minutes (30
        // seconds) passes.
        QTest::newRow("below a second") << QByteArray("kunci_menit=0.001") << 10.0 << "kurang dari satu detik";
    }
    void lockMinutes()
    {
        QFETCH(QByteArray, line);
        QFETCH(double, minutes);
        QFETCH(QString, note);
        QTemporaryDir folder;
        // An [institusi] section comes first, so the reader must find [keamanan] among other
        // sections. An empty line cell leaves the section with no key.
        writeIni(folder.path(), "[institusi]\nnama=Apotek\n[keamanan]\n" + line + "\n");
        const SecuritySettings settings = SecuritySettings::read(folder.path());
        QCOMPARE(settings.lockMinutes, minutes);
        // No row sets enkripsi_wajib, so every row must keep the encryption demand.
        QVERIFY(settings.wireEncryptionRequired);
        if (note.isEmpty()) {
            QCOMPARE(settings.notes, QStringList());
        } else {
            QCOMPARE(settings.notes.size(), 1);
            QVERIFY2(settings.notes.first().contains(note), qPrintable(settings.notes.first()));
            // Each note must also name the 10-minute default it fell back to.
            QVERIFY2(settings.notes.first().contains("10 menit"), qPrintable(settings.notes.first()));
        }
    }

    // Relaxed only by an explicit 0, and then said at every start; anything else keeps the
    // demand, with a note when the value is not understood.
    void wireEncryption_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<bool>("required");
        QTest::addColumn<QString>("note");
        QTest::newRow("absent") << QByteArray() << true << "";
        QTest::newRow("required") << QByteArray("enkripsi_wajib=1") << true << "";
        // Turning the demand off is not silent: it brings a note.
        QTest::newRow("relaxed") << QByteArray("enkripsi_wajib=0") << false << "tidak wajib terenkripsi";
        // Any value other than 0 or 1 keeps the demand, with a note saying so.
        QTest::newRow("not understood") << QByteArray("enkripsi_wajib=tidak") << true << "tetap wajib terenkripsi";
    }
    void wireEncryption()
    {
        QFETCH(QByteArray, line);
        QFETCH(bool, required);
        QFETCH(QString, note);
        QTemporaryDir folder;
        // No [institusi] section here; the reader needs only [keamanan].
        writeIni(folder.path(), "[keamanan]\n" + line + "\n");
        const SecuritySettings settings = SecuritySettings::read(folder.path());
        QCOMPARE(settings.wireEncryptionRequired, required);
        QCOMPARE(settings.notes.size(), note.isEmpty() ? 0 : 1);
        if (!note.isEmpty())
            QVERIFY2(settings.notes.first().contains(note), qPrintable(settings.notes.first()));
    }

    // A missing file is not reported: the defaults come with an empty notes list.
    void noFileGivesTheDefaults()
    {
        QTemporaryDir folder;
        const SecuritySettings settings = SecuritySettings::read(folder.path());
        QCOMPARE(settings.lockMinutes, 10.0);
        QVERIFY(settings.wireEncryptionRequired);
        QVERIFY(settings.notes.isEmpty());
    }

    // The installer writes the identity again: the administrator's section stays.
    void identityWrittenAgainKeepsTheSection()
    {
        QTemporaryDir folder;
        writeIni(folder.path(), "[institusi]\nnama=Lama\n[keamanan]\nkunci_menit=5\nenkripsi_wajib=0\n");
        QString error;
        // The extra parentheses keep the braced initializer's comma from splitting the macro's
        // arguments. On failure, write's error text becomes the message.
        QVERIFY2((InstallationIdentity{"Apotek Baru", "Jl. Mawar 2"}.write(folder.path(), &error)), qPrintable(error));
        QCOMPARE(InstallationIdentity::read(folder.path()).name, QString("Apotek Baru"));
        const SecuritySettings settings = SecuritySettings::read(folder.path());
        QCOMPARE(settings.lockMinutes, 5.0);
        QVERIFY(!settings.wireEncryptionRequired);
    }
};

QTEST_GUILESS_MAIN(TestSecuritySettings)
#include "tst_security_settings.moc"
