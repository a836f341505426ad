/*
 * Takes over Qt's message handler for its lifetime, keeps the lines that have the log facade's
 * form and hands others to the previous handler. The handler is a static function, so it finds the
 * object through active, which holds one capture at a time.
 */
#include "log_capture.h"

#include <QRegularExpression>

namespace {

LogCapture* active = nullptr;

} // namespace

LogCapture::LogCapture()
{
    m_clock.start();
    active = this;
    m_previous = qInstallMessageHandler(&LogCapture::handle);
}

LogCapture::~LogCapture()
{
    qInstallMessageHandler(m_previous);
    active = nullptr;
}

QList<LogCapture::Line> LogCapture::matching(const QString& prefix) const
{
    QList<Line> found;
    for (const Line& line : m_lines) {
        if (line.text.startsWith(prefix))
            found << line;
    }
    return found;
}

void LogCapture::handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // The facade writes "<level> {info: <text>}".
    static const QRegularExpression pattern(QStringLiteral("^(info|error|trace) \\{info: (.*)\\}$"),
                                            QRegularExpression::DotMatchesEverythingOption);
    // "error {info: FM x}" gives the level "error" and the text "FM x".
    const QRegularExpressionMatch match = pattern.match(message);
    if (active && match.hasMatch()) {
        active->m_lines.append({active->m_clock.elapsed(), match.captured(1), match.captured(2)});
        return;
    }
    // Debug messages of another form are dropped.
    if (active && active->m_previous && type != QtDebugMsg)
        active->m_previous(type, context, message);
}
