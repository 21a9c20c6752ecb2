#include "ServerErrorText.h"

#include "fb/Database.h"
#include "fb/Error.h"

#include <ibase.h> // ISC_STATUS, which iberror.h needs
#include <iberror.h>

#include <initializer_list>

namespace guard {

namespace {

const std::initializer_list<long> networkCodes = {isc_network_error, isc_net_read_err,  isc_net_write_err,
                                                  isc_net_connect_err, isc_conn_lost, isc_lost_db_connection};

struct Explanation {
    std::initializer_list<long> codes; // any one of them chooses the sentence
    const char *sentence;
};

// Searched in order: a status vector may carry several of these codes (a lost connection
// reported beneath a lock error, say), and the first row that matches speaks.
const Explanation explanations[] = {
    {{isc_connect_reject},
     "Server database menolak sambungan sebelum masuk. Periksa alamat server di berkas sambungan dan bahwa "
     "layanan Firebird berjalan."},
    {{isc_io_error, isc_io_open_err},
     "Berkas database tidak dapat dibuka di server. Periksa nama database di berkas sambungan."},
    {{isc_bad_db_format}, "Berkas yang dituju di server bukan database Firebird yang dapat dibuka."},
    {{isc_unavailable}, "Server database tidak tersedia saat ini. Coba lagi sebentar lagi."},
    {{isc_network_error, isc_net_read_err, isc_net_write_err, isc_net_connect_err, isc_conn_lost,
      isc_lost_db_connection, isc_shutdown, isc_att_shutdown},
     "Sambungan ke server database terputus. Periksa jaringan, lalu coba lagi."},
    {{isc_login}, "Server database menolak nama pengguna atau kata sandi."},
    {{isc_lock_conflict, isc_update_conflict, isc_deadlock},
     "Baris ini sedang diubah di komputer lain. Coba lagi sebentar lagi."},
    {{isc_unique_key_violation, isc_no_dup}, "Data dengan kunci yang sama sudah ada."},
    {{isc_foreign_key_references_present}, "Data ini masih dipakai di data lain."},
};

bool carriesAny(const fb::Error &error, std::initializer_list<long> codes)
{
    for (long code : codes) {
        if (error.hasCode(code))
            return true;
    }
    return false;
}

// A row of a master table still named by another: the server says so with the foreign
// key code, alone (older servers) or followed by "references are present". When it says
// instead that the referred row does not exist, the sentence above would be wrong.
bool isStillReferenced(const fb::Error &error)
{
    return error.hasCode(isc_foreign_key) && !error.hasCode(isc_foreign_key_target_doesnt_exist);
}

// The column a too-long text was meant for, when the server's vector names one.
QString truncatedColumn(const fb::Error &error)
{
    for (const fb::Error::StatusEntry &entry : error.status()) {
        if (entry.code == isc_field_name && !entry.texts.isEmpty())
            return entry.texts.first();
    }
    return {};
}

QString truncationSentence(const fb::Error &error)
{
    const QString column = truncatedColumn(error);
    if (column.isEmpty())
        return QStringLiteral("Teks terlalu panjang untuk kolomnya. Persingkat isinya, lalu simpan lagi.");
    return QStringLiteral("Teks terlalu panjang untuk kolom %1. Persingkat isinya, lalu simpan lagi.").arg(column);
}

} // namespace

QString explanationFor(const fb::Error &error)
{
    if (error.hasCode(fb::Error::NoAnswerCode))
        return QStringLiteral("Server database tidak menjawab dalam %1 detik. Periksa jaringan dan server, lalu "
                              "coba lagi.")
            .arg(fb::Database::connectTimeoutSeconds);
    // A connection that was never made is not one that broke off.
    if (error.kind() == fb::Error::Kind::ConnectFailed && carriesAny(error, networkCodes))
        return QStringLiteral("Server database tidak dapat dihubungi. Periksa bahwa server menyala dan jaringan "
                              "tersambung, lalu coba lagi.");
    for (const Explanation &explanation : explanations) {
        if (carriesAny(error, explanation.codes))
            return QString::fromUtf8(explanation.sentence);
    }
    if (isStillReferenced(error))
        return QStringLiteral("Data ini masih dipakai di data lain.");
    if (carriesAny(error, {isc_string_truncation, isc_trunc_limits}))
        return truncationSentence(error);
    return {};
}

QString explainedServerError(const fb::Error &error)
{
    const QString sentence = explanationFor(error);
    if (sentence.isEmpty())
        return error.message();
    return sentence + QStringLiteral("\n\n") + error.message();
}

} // namespace guard
