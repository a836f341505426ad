#pragma once

#include <QString>

#include <optional>

// The name field of the settings page: the typed name, trimmed, against the
// name last saved. The save row is offered only while the two differ.
class RenameDraft {
public:
    // The service takes at most this many UTF-16 code units (an emoji counts two).
    static constexpr qsizetype maxLength = 15;

    explicit RenameDraft(const QString& saved = QString());

    // Every change of the field: keeps the text without surrounding spaces.
    void edit(const QString& typed);
    // "取消": the saved name again.
    void revert();
    // The service took `name`.
    void markSaved(const QString& name);

    const QString& edited() const { return m_edited; }
    const QString& saved() const { return m_saved; }
    bool differs() const { return m_edited != m_saved; }

    // The error toast's text when the edited name may not be sent.
    std::optional<QString> sendError() const;

private:
    QString m_edited;
    QString m_saved;
};
