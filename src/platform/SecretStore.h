#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

class QObject;

// Per-user protection of small secrets (saved passwords). On Windows the
// data-protection interface of the current user; elsewhere the desktop's
// secret store (Secret Service), which keeps the secret and hands back an
// opaque handle. Nothing is ever kept in the clear or under a built-in key:
// with no store reachable, protect() fails.
class SecretStore
{
public:
    // True when a store answers; the reason otherwise.
    static bool isAvailable(QString* reason = nullptr);
    // The protected form of plain (opaque bytes), or false with a reason.
    static bool protect(const QByteArray& plain, QByteArray* protectedForm, QString* reason = nullptr);
    // Back to the plain bytes; false when the form is not ours or unreadable.
    static bool unprotect(const QByteArray& protectedForm, QByteArray* plain);
    // Drops what protect() stored for this form, where the store keeps it.
    static void forget(const QByteArray& protectedForm);

    // The forms for the window's thread, which must not wait for the store:
    // the store may ask its user first (a new keyring's password) and take
    // as long as that answer. The call runs on a thread of the store's own;
    // its outcome comes to `done` on the application's thread, unless the
    // receiver is gone or the request was cancelled by then.
    class Request
    {
    public:
        // Stops the call; its outcome is never told.
        void cancel();
        bool pending() const;
        struct State;

    private:
        friend class SecretStore;
        std::shared_ptr<State> m_state;
    };
    // Whether the store can be reached without asking it (a session bus and
    // the library); the reason otherwise. No call to any other process.
    static bool mayBeAvailable(QString* reason = nullptr);
    // isAvailable, told later.
    static Request checkLater(QObject* receiver, std::function<void(bool ok, const QString& reason)> done);
    // protect, told later: ok with the protected form, or the reason.
    static Request protectLater(const QByteArray& plain, QObject* receiver,
                                std::function<void(bool ok, const QByteArray& form, const QString& reason)> done);
    // unprotect, told later: ok with the plain bytes. When not ok, `failure`
    // is empty if the form is not ours, the store holds no such secret or
    // there is no store to ask; otherwise it is why the store that was asked
    // gave nothing (it refused, failed or did not answer in time).
    static Request unprotectLater(
        const QByteArray& protectedForm, QObject* receiver,
        std::function<void(bool ok, const QByteArray& plain, const QString& failure)> done);
    // forget, with nobody waiting for it.
    static void forgetLater(const QByteArray& protectedForm);
};
