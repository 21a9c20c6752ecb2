#include "Translation.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTranslator>

namespace translation {

bool indonesianWanted(const QString &langSetting, const QLocale &systemLocale)
{
    if (!langSetting.isEmpty())
        return QLocale(langSetting.section(QLatin1Char('.'), 0, 0)).language() == QLocale::Indonesian;
    return systemLocale.language() == QLocale::Indonesian;
}

QString defaultQmPath()
{
    return QStringLiteral(":/translations/tarven_id.qm");
}

bool installIndonesian(QCoreApplication &app, const QString &qmPath)
{
    auto *translator = new QTranslator(&app);
    if (!translator->load(qmPath) || translator->isEmpty()) {
        const char *why = QFileInfo::exists(qmPath) ? "is not a usable translation" : "is missing";
        qWarning("%s %s; Qt's dialogs stay in English", qUtf8Printable(qmPath), why);
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

void installForDesk(QCoreApplication &app)
{
    if (!indonesianWanted(qEnvironmentVariable("TARVEN_LANG"), QLocale::system()))
        return;
    // Numbers and dates speak the desk's language too: under Indonesian words an English
    // "54,750" reads as fifty-four rupiah. Every view, the preview and the statement take
    // the default locale; the CSV files keep plain numbers and ISO dates (see CsvExport).
    QLocale::setDefault(QLocale(QLocale::Indonesian, QLocale::Indonesia));
    installIndonesian(app);
}

} // namespace translation
