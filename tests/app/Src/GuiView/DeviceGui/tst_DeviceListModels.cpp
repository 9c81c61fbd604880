/*
 * Runs the device, group and user list models through list changes, data() queries and row
 * replacement. The work is done by two templates, exercise() and exerciseUpdate(), which the
 * _data() functions call while building their tables; each returns an empty text or a short fault
 * name. The test functions then merely check that the fetched text is empty. Records are created
 * and freed by the templates, since the models are expected to leave them alone.
 */
#include "DGroupAuthDevInfo.h"
#include "DGroupAuthUserInfo.h"
#include "DGroupDevInfo.h"
#include "DGroupDeviceAuthUserModel.h"
#include "DGroupInfo.h"
#include "DGroupUserInfo.h"
#include "DGroupUserModel.h"
#include "GroupDeviceModel.h"
#include "GroupUserAuthDeviceModel.h"
#include "MyDGroupModel.h"
#include "MyDeviceInfo.h"
#include "MyDeviceModel.h"
#include "RemoteDeviceInfo.h"
#include "RemoteDeviceModel.h"

#include <QAbstractItemModelTester>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

namespace {
// The general template has no body, so a new record type needs its own specialization before
// exercise() can be used with it.
template <class T> void name(T* r, const QString& n);
template <> void name(MyDeviceInfo* r, const QString& n) { r->deviceName = n; }
template <> void name(DGroupInfo* r, const QString& n) { r->groupName = n; }
template <> void name(DGroupUserInfo* r, const QString& n) { r->userName = n; }
template <> void name(DGroupDevInfo* r, const QString& n) { r->deviceName = n; }
template <> void name(DGroupAuthDevInfo* r, const QString& n) { r->deviceName = n; }
template <> void name(DGroupAuthUserInfo* r, const QString& n) { r->userName = n; }
template <> void name(RemoteDeviceInfo* r, const QString& n) { r->deviceName = n; }

// Reaches rows the model does not have, as a stale or foreign index would.
template <class ModelT>
struct Probe : ModelT {
    // createIndex() is protected, hence the derived struct, and it does no range check, unlike
    // index(), which gives an invalid index for a missing row.
    QModelIndex raw(int row) const { return this->createIndex(row, 0); }
};

// Runs one model through list changes under Qt's own model checker and
// checks what data() answers; returns an empty text or what went wrong.
template <class ModelT, class T>
QString exercise(bool displaysName)
{
    QList<T*> records;
    for (int i = 0; i < 4; ++i) {
        auto* r = new T;
        name(r, QStringLiteral("rec%1").arg(i));
        records.append(r);
    }
    // A later failure overwrites an earlier one, so the text returned names the last check that
    // failed.
    QString fault;
    {
        // The inner scope destroys the model, the checker and the spies before the records are
        // looked at, so the model's destructor is covered as well.
        Probe<ModelT> model;
        // The checker listens to the model's signals from here on and reports through QtTest
        // itself, separately from the fault text.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);

        // Another list resets the model.
        QList<T*> shown = records.mid(0, 3);
        model.setList(shown);
        if (model.rowCount() != 3 || reset.count() != 1 || changed.count() != 0)
            fault = QStringLiteral("new list");
        // The same list: one dataChanged over its rows, rows stay valid.
        model.setList(model.list());
        // The single signal must span rows 0 to 2, and the reset count must still be 1 from the
        // first list.
        if (changed.count() != 1 || changed.at(0).at(0).value<QModelIndex>() != model.index(0)
            || changed.at(0).at(1).value<QModelIndex>() != model.index(2) || reset.count() != 1)
            fault = QStringLiteral("same list");
        // A shorter and a longer list, then an empty one.
        shown = records.mid(1, 1);
        model.setList(shown);
        shown = records;
        model.setList(shown);
        if (model.rowCount() != 4)
            fault = QStringLiteral("longer list");
        // Drops the signals counted so far, so that the check below sees just what the two empty
        // lists cause.
        changed.clear();
        model.setList(QList<T*>());
        // Setting the same list again normally emits dataChanged, but with no rows there is no
        // first or last index to send, so none is expected.
        model.setList(model.list());
        if (model.rowCount() != 0 || changed.count() != 0)
            fault = QStringLiteral("empty list");
        // Brings back all four rows, 0 to 3, which the data() checks below rely on.
        model.setList(records);

        // data(): past the end, negative row, the two roles and others.
        const QVariant zero(int(0));
        // Holds for models that show no name too, because a QVariant holding the integer 0 is not
        // null.
        if (model.data(model.index(3), Qt::DisplayRole).isNull())
            fault = QStringLiteral("last row");
        if (model.data(QModelIndex(), Qt::UserRole) != zero)
            fault = QStringLiteral("invalid index");
        // With four rows, 4 is the first row past the end, -1 lies below the start and 400 is far
        // outside. Each must answer integer 0 for both roles, not an empty QVariant.
        for (const QModelIndex& outside : {model.raw(4), model.raw(-1), model.raw(400)})
            if (model.data(outside, Qt::UserRole) != zero || model.data(outside, Qt::DisplayRole) != zero)
                fault = QStringLiteral("row %1 outside").arg(outside.row());
        const QVariant display = model.data(model.index(2), Qt::DisplayRole);
        // Row 2 holds the record named "rec2"; models without a display name answer 0 instead.
        if (displaysName ? display != QVariant(QStringLiteral("rec2")) : display != zero)
            fault = QStringLiteral("display role");
        // The record travels as a QObject pointer, and the cast back to T must give the very same
        // object, not a copy.
        if (qobject_cast<T*>(model.data(model.index(2), Qt::UserRole).template value<QObject*>()) != records.at(2))
            fault = QStringLiteral("user role");
        // Qt::UserRole is 256, so 255 and 257 are its direct neighbours. Unhandled roles on a
        // valid row give an invalid QVariant, unlike the 0 given for a bad row.
        for (int role : {int(Qt::DecorationRole), int(Qt::EditRole), int(Qt::ToolTipRole), 255, 257})
            if (model.data(model.index(1), role).isValid())
                fault = QStringLiteral("role %1").arg(role);
        if (model.setData(model.index(1), QStringLiteral("x"), Qt::EditRole))
            fault = QStringLiteral("editable");
    }
    // The model owned none of them.
    for (T* r : records) {
        QPointer<T> alive(r);
        if (!alive)
            fault = QStringLiteral("record deleted");
    }
    // The records have no parent, so they are freed here, after the last use.
    qDeleteAll(records);
    return fault;
}

template <class ModelT, class T>
QString exerciseUpdate()
{
    // Declared before the model so that they outlive it. They live on the stack, so a model that
    // deleted its records would break here.
    T a, b, c;
    Probe<ModelT> model;
    QList<T*> list{&a, &b};
    model.setList(list);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // The list has rows 0 and 1, so row 2 is the first one past the end.
    if (model.updateItem(model.raw(2), &c) || model.updateItem(QModelIndex(), &c))
        return QStringLiteral("row past the end or invalid accepted");
    // Both models show the same list and row 0 exists in each, so the index can be refused just
    // for the model it belongs to.
    ModelT other;
    other.setList(list);
    if (model.updateItem(other.index(0), &c))
        return QStringLiteral("index of another model accepted");
    // A count of 1 also proves that the three refused calls above emitted nothing.
    if (!model.updateItem(model.index(1), &c) || changed.count() != 1
        || changed.at(0).at(0).value<QModelIndex>() != model.index(1)
        || changed.at(0).at(1).value<QModelIndex>() != model.index(1))
        return QStringLiteral("valid row");
    // The model's own list takes the new record while the caller's QList keeps &b, so a
    // replacement does not reach back into the list passed to setList().
    if (model.list().at(1) != &c || list.at(1) != &b)
        return QStringLiteral("replacement");
    return QString();
}
} // namespace

class TestDeviceListModels : public QObject
{
    Q_OBJECT
private slots:
    void models_data()
    {
        QTest::addColumn<QString>("fault");
        // The argument tells whether DisplayRole gives the record's name (true) or the integer 0
        // (false). The whole run happens here, before models() is called for any row.
        QTest::newRow("MyDeviceModel") << exercise<MyDeviceModel, MyDeviceInfo>(true);
        QTest::newRow("MyDGroupModel") << exercise<MyDGroupModel, DGroupInfo>(true);
        QTest::newRow("DGroupUserModel") << exercise<DGroupUserModel, DGroupUserInfo>(true);
        QTest::newRow("GroupDeviceModel") << exercise<GroupDeviceModel, DGroupDevInfo>(false);
        QTest::newRow("GroupUserAuthDeviceModel") << exercise<GroupUserAuthDeviceModel, DGroupAuthDevInfo>(false);
        QTest::newRow("DGroupDeviceAuthUserModel") << exercise<DGroupDeviceAuthUserModel, DGroupAuthUserInfo>(true);
        QTest::newRow("RemoteDeviceModel") << exercise<RemoteDeviceModel, RemoteDeviceInfo>(false);
    }
    void models()
    {
        QFETCH(QString, fault);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }

    void updateItem_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("MyDeviceModel") << exerciseUpdate<MyDeviceModel, MyDeviceInfo>();
        QTest::newRow("DGroupUserModel") << exerciseUpdate<DGroupUserModel, DGroupUserInfo>();
        QTest::newRow("GroupDeviceModel") << exerciseUpdate<GroupDeviceModel, DGroupDevInfo>();
        QTest::newRow("GroupUserAuthDeviceModel") << exerciseUpdate<GroupUserAuthDeviceModel, DGroupAuthDevInfo>();
        QTest::newRow("DGroupDeviceAuthUserModel")
            << exerciseUpdate<DGroupDeviceAuthUserModel, DGroupAuthUserInfo>();
    }
    void updateItem()
    {
        QFETCH(QString, fault);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }
};

QTEST_MAIN(TestDeviceListModels)
#include "tst_DeviceListModels.moc"
