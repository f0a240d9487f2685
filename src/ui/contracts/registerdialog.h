#pragma once

#include <QDialog>
#include <functional>

class QLineEdit;

// "Neues Register anlegen" / "Register Name ändern": one name. OK stores it through the
// caller's function; a refusal is shown and the dialog stays open.
class RegisterDialog : public QDialog {
    Q_OBJECT
public:
    enum class Mode { New, Rename };

    explicit RegisterDialog(QWidget* parent = nullptr);

    // New: an empty field; rename: the present name. The field gets the focus.
    void prepare(Mode mode, const QString& name = QString());
    Mode mode() const { return m_mode; }
    QString name() const;
    QLineEdit* nameEdit() const { return m_edit; }

    // Stores the name; returns the refusal or empty.
    std::function<QString(Mode mode, const QString& name)> store;

    void accept() override;

private:
    Mode m_mode = Mode::New;
    QLineEdit* m_edit = nullptr;
};
