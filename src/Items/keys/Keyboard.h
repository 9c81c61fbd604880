#pragma once

#include <QFont>
#include <QPalette>
#include <QWidget>

class AllKeyboard;
class NumSymKeyboard;
class NumberKeyboard;
class QVBoxLayout;

// An on-screen keyboard inside a screen: three pages of which one shows;
// every key is reported as one string through outputChanged.
class Keyboard : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QFont buttonFont READ buttonFont WRITE setButtonFont)
    Q_PROPERTY(bool hasDefaultFont READ hasDefaultFont WRITE setHasDefaultFont)
    Q_PROPERTY(QPalette buttonPalette READ buttonPalette WRITE setButtonPalette)
    Q_PROPERTY(int keyboardType READ keyboardType WRITE setKeyboardType)
    Q_PROPERTY(bool autoHide READ autoHide WRITE setAutoHide)

public:
    explicit Keyboard(QWidget *parent = nullptr);

    QFont buttonFont() const { return m_buttonFont; }
    void setButtonFont(const QFont &f);
    bool hasDefaultFont() const { return m_hasDefaultFont; }
    void setHasDefaultFont(bool on) { m_hasDefaultFont = on; }
    QPalette buttonPalette() const { return m_buttonPalette; }
    void setButtonPalette(const QPalette &p);
    int keyboardType() const { return m_keyboardType; }
    void setKeyboardType(int type);
    bool autoHide() const { return m_autoHide; }
    void setAutoHide(bool on) { m_autoHide = on; }
    void enableHexKeys();

    NumberKeyboard *numberPage() const { return m_numberPage; }
    NumSymKeyboard *numSymPage() const { return m_numSymPage; }
    AllKeyboard *allPage() const { return m_allPage; }

signals:
    void outputChanged(QString text);

public slots:
    void slot_stringPushButtonClicked();
    void slot_deletePushButtonClicked();
    void slot_confirmPushButtonClicked();
    void slot_clearPushButtonClicked();
    void slot_spacePushButtonClicked();
    void slot_hide();
    void slot_show();

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    NumberKeyboard *m_numberPage = nullptr;
    NumSymKeyboard *m_numSymPage = nullptr;
    AllKeyboard *m_allPage = nullptr;
    QVBoxLayout *m_layout = nullptr;
    QFont m_buttonFont;
    QPalette m_buttonPalette;
    int m_keyboardType = 0;
    bool m_hasDefaultFont = false;
    bool m_autoHide = false;
};
