#pragma once

#include <QPointer>
#include <QValidator>

// Stands in front of a field's validator and says when it refuses a text.
// A line edit asks its validator on every change, whatever brought the text
// (a key, a paste from the menu or the mouse, a drop, an input method), so
// this is the one place where every refusal passes.
class ReportingValidator : public QValidator
{
    Q_OBJECT
public:
    ReportingValidator(const QValidator* inner, QObject* parent);

    const QValidator* inner() const { return m_inner; }

    State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;

signals:
    // The text the inner validator found Invalid.
    void refused(const QString& text) const;

private:
    QPointer<const QValidator> m_inner;
};
