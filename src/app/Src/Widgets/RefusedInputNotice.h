#pragma once

#include <QBoxLayout>
#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QString>

class QLineEdit;
class QTimer;
class QWidget;

// Tells the user the moment a field refuses a character: a short line under
// the field says which character and what the field accepts. Without it a
// validator drops the character without a word, and the form goes on with
// text that differs from what was typed.
class RefusedInputNotice : public QObject
{
    Q_OBJECT
public:
    // Watches a line edit: whatever text its validator refuses is announced,
    // however it came (keys, pastes, drops, input methods). `allowed` names what the field accepts, e.g.
    // "letters, digits and ~ @ # $ ^ & * . _ + -". Watching again only
    // changes the description.
    static RefusedInputNotice* watch(QLineEdit* edit, const QString& allowed);
    // The notice of a field, or null.
    static RefusedInputNotice* of(const QWidget* field);

    // For fields that check their text themselves (a text edit).
    RefusedInputNotice(QWidget* field, const QString& allowed);
    ~RefusedInputNotice() override;

    void setAllowed(const QString& allowed) { m_allowed = allowed; }
    QString allowed() const { return m_allowed; }
    // Shows the line for the refused characters (a password's are not shown).
    void announce(const QString& refused);
    // The line on screen, null before the first refusal.
    QLabel* label() const { return m_label; }
    QString text() const;
    bool isShown() const;

    // How long the line stays (ms).
    static int showMs;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void reportRefusals();
    void refused(const QString& text);
    void place();
    bool placeInLayout();
    void placeOver(QWidget* window);
    void putAway();

    QPointer<QWidget> m_field;
    QString m_allowed;
    QPointer<QLabel> m_label;
    QPointer<QBoxLayout> m_room;  // the layout the line is given room in
    QTimer* m_timer = nullptr;
};
