/*
 * Keeps a bounded list of received requests as JSON objects. received appends an entry and hands
 * out its sequence number; answered and faulted use that number to add the outcome to the same
 * entry through update, and since reads the entries back as a filter.
 */
#include "request_journal.h"

#include "http_request.h"

#include <QDateTime>
#include <QJsonDocument>

namespace {

constexpr qsizetype kKeep = 2000;
constexpr qsizetype kLongestText = 2000;
// The login token, the SMS code and the ID number never show.
const char* const kHidden[] = {"token", "code", "id_card"};

} // namespace

QJsonValue RequestJournal::shownBody(const QByteArray& body)
{
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    // An empty body is shown as null, and one that is not a JSON object as text cut to
    // kLongestText bytes.
    if (!doc.isObject())
        return body.isEmpty() ? QJsonValue() : QJsonValue(QString::fromUtf8(body.left(kLongestText)));
    QJsonObject shown = doc.object();
    // Replaced only where present, so the entry still shows whether the client sent the field at
    // all.
    for (const char* k : kHidden)
        if (shown.contains(QLatin1String(k)))
            shown.insert(QLatin1String(k), QStringLiteral("***"));
    return shown;
}

qint64 RequestJournal::received(const HttpRequest& request)
{
    // Counted up before use, so the first entry is 1 and since(0) returns all that is kept. clear
    // leaves the counter alone, so numbers are not reused.
    QJsonObject e{{QStringLiteral("seq"), ++m_seq},
                  {QStringLiteral("time"), QDateTime::currentDateTime().toString(Qt::ISODateWithMs)},
                  {QStringLiteral("method"), QString::fromLatin1(request.method)},
                  {QStringLiteral("path"), request.path},
                  {QStringLiteral("body"), shownBody(request.body)}};
    if (!request.rawQuery.isEmpty())
        e.insert(QStringLiteral("query"), request.rawQuery);
    if (request.headers.contains("uid"))
        e.insert(QStringLiteral("uid"), QString::fromUtf8(request.header("uid")));
    m_entries.append(e);
    while (m_entries.size() > kKeep)
        m_entries.removeFirst();
    return m_seq;
}

// Does nothing if the entry is gone, which happens when kKeep newer requests or a clear came
// between the request and its answer.
void RequestJournal::update(qint64 seq, const QJsonObject& fields)
{
    // Entries are in sequence order, and the one wanted is usually the last.
    for (qsizetype i = m_entries.size() - 1; i >= 0; --i) {
        QJsonObject e = m_entries.at(i).toObject();
        if (e.value(QStringLiteral("seq")).toInteger() != seq)
            continue;
        for (auto it = fields.begin(); it != fields.end(); ++it)
            e.insert(it.key(), it.value());
        // toObject gave a copy, so the changed entry has to be written back.
        m_entries[i] = e;
        return;
    }
}

void RequestJournal::answered(qint64 seq, int status, std::optional<int> code)
{
    QJsonObject fields{{QStringLiteral("status"), status}};
    if (code)
        fields.insert(QStringLiteral("code"), *code);
    update(seq, fields);
}

void RequestJournal::faulted(qint64 seq, const QString& kind)
{
    update(seq, {{QStringLiteral("fault"), kind}});
}

QJsonArray RequestJournal::since(qint64 seq, const QString& path) const
{
    QJsonArray out;
    for (const auto& v : m_entries) {
        const QJsonObject e = v.toObject();
        const QString p = e.value(QStringLiteral("path")).toString();
        // The slash is put in front so that a name matches a whole last segment: "code" finds
        // "/a/code" but not "/a/checkinvitecode".
        const bool named = path.isEmpty() || p == path || p.endsWith(QString(QLatin1Char('/') + path));
        if (e.value(QStringLiteral("seq")).toInteger() > seq && named)
            out.append(e);
    }
    return out;
}
