#pragma once

#include "My_Dialog.h"

#include <QPointer>
#include <QStringList>

class ChnPanel;
class My_LineEdit;
class NumPanel;
class QSignalMapper;
class QSqlQuery;
class QToolButton;
class QValidator;

// The on-screen keyboard for free text: letters in both cases, digits,
// symbols and Chinese typed as pinyin and chosen from candidates read from
// "data.db" in the program folder.
class CharacterKeypad : public My_Dialog
{
    Q_OBJECT
public:
    enum Mode { Letters = 0, Symbols = 1, Chinese = 2 };

    static CharacterKeypad *instance();
    ~CharacterKeypad() override;

    // "data.db" in the program folder unless set; keypads made afterwards
    // read the set file.
    static QString pinyinTablePath();
    static void setPinyinTablePath(const QString &path);

    // The object is guarded: one destroyed while the keypad is open is as
    // no field.
    void attachInputField(QObject *field);
    QObject *attachedField() const { return m_attachedField; }
    void setText(const QString &text);
    void setMaxLength(int length);
    void setValidator(const QValidator *validator);
    void setPasswordMode(bool on);

    My_LineEdit *inputLine() const { return m_input; }
    ChnPanel *chnPanel() const { return m_chnPanel; }
    NumPanel *numPanel() const { return m_numPanel; }
    QToolButton *letterKey(int index) const;
    QToolButton *shiftKey() const { return m_shift; }
    QToolButton *languageKey() const { return m_language; }
    QToolButton *symbolKey() const { return m_symbol; }
    QToolButton *backspaceKey() const { return m_backspace; }
    QStringList candidates() const { return m_candidates; }
    int inputMode() const { return m_inputMode; }
    bool hasPinyinTable() const { return m_pinyinQuery != nullptr; }
    // The keypad's own database connection.
    QString pinyinConnectionName() const { return m_connectionName; }

signals:
    void keypadClosed();
    void signal_kTypeKeyPressed(int key);

public slots:
    void sendContent(const QString &key);

protected:
    CharacterKeypad(QWidget *parent, const QString &connectionName);
    void keyPressEvent(QKeyEvent *event) override;

private:
    void setupUi();
    void showLetterPage(const char *letters, const QString &shift, bool chinese);
    void showLowerCasePage();
    void showUpperCasePage();
    void showChinesePage();
    void showSymbolPage();
    void updateKeyMappings();
    void connectKeys();
    void openPinyinDatabase();
    void handleLetterKey(const QString &key);
    void handleSymbolKey(const QString &key);
    void handleChineseKey(const QString &key);
    void lookUpPinyin(const QString &pinyin);
    void clearChinese();
    void backspace();
    void enter();
    void escape();
    QString pinyin() const;

    QPointer<QObject> m_attachedField;
    My_LineEdit *m_input = nullptr;
    ChnPanel *m_chnPanel = nullptr;
    NumPanel *m_numPanel = nullptr;
    QToolButton *m_letters[26] = {};
    QToolButton *m_shift = nullptr;
    QToolButton *m_space = nullptr;
    QToolButton *m_enter = nullptr;
    QToolButton *m_escape = nullptr;
    QToolButton *m_backspace = nullptr;
    QToolButton *m_language = nullptr;
    QToolButton *m_symbol = nullptr;
    QToolButton *m_comma = nullptr;
    QToolButton *m_point = nullptr;
    QSignalMapper *m_keyMapper = nullptr;
    QStringList m_candidates;
    QSqlQuery *m_pinyinQuery = nullptr;
    int m_inputMode = Letters;
    int m_returnMode = Letters;
    QString m_connectionName;
};
