#pragma once

#include "storage/XmlFileStorage.h"

#include <QObject>
#include <QString>

// The connection settings: host, database, user and password read from the connection
// file beside the executable, the user and password deciphered. A hidden holder with no
// widget of its own; its values are fixed once FormCreate() has run.
class TForm1_kunci : public QObject {
    Q_OBJECT
public:
    static constexpr auto connectionFileName = "dodide.xmlx";

    explicit TForm1_kunci(const QString &executableDir, QObject *parent = nullptr);
    // Creates a missing connection file (createIfMissing()).
    ~TForm1_kunci() override;

    // Reads the connection file. Throws XmlFileError, naming the file and the reader's
    // error, when the reader rejects it, and with an explanation of who may read it and
    // what to change when this account may not; a missing file or element gives "".
    void FormCreate();

    const QString &dbhost() const { return dbhost_; }
    const QString &dbname() const { return dbname_; }
    const QString &dbuser() const { return dbuser_; }
    const QString &dbpasswd() const { return dbpasswd_; }

    QString connectionFilePath() const;

    // The program changes no value of the connection file, so an existing file is never
    // written: an installer's change made during the run stays, and the file keeps its
    // bytes, encoding and mode. Only a missing file is created, as the empty template.
    // Nothing is written before the file was read, nor after the reader rejected it, so
    // a broken file an installer must repair is never replaced. Returns false when
    // nothing was written; the program ignores that.
    bool createIfMissing() const;

    XmlFileStorage xml;

private:
    QString executableDir_;
    bool loaded_ = false;
    QString dbhost_;
    QString dbname_;
    QString dbuser_;
    QString dbpasswd_;
};
