// The form interpreter, run offscreen: a unit with its form text becomes a modal Qt form.
#include "platform/script/script_form.h"
#include "tests/platform/script/script_test_util.h"
#include "tests/support/dialog_recorder.h"
#include "tests/support/modal_script.h"
#include "tests/support/test_env.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const char* kUnit = R"(unit Rodiro;
interface
uses Windows, SysUtils, Classes, Forms, StdCtrls, ExtCtrls;
type
  TForm1 = class(TForm)
    Label1: TLabel;
    Button1: TButton;
    Edit1: TEdit;
    Panel1: TPanel;
    { Private declarations }
  private
    FClicks: Integer;
  public
    procedure FormCreate(Sender: TObject);
    procedure Button1Click(Sender: TObject);
    procedure ComboChange(Sender: TObject);
  end;
var
  Form1: TForm1;
  Log: string;
implementation
procedure TForm1.FormCreate(Sender: TObject);
begin
  Edit1.Text := HostName;
  Caption := 'Created ' + Form1.Name;
end;
procedure TForm1.Button1Click(Sender: TObject);
begin
  Label1.Caption := 'Clicked by ' + TButton(Sender).Caption + ' in ' + Edit1.Text;
  Log := Log + 'click;';
end;
procedure TForm1.ComboChange(Sender: TObject);
begin
  with TComboBox(Sender) do
    Memo1.Lines.Add(Items[ItemIndex]);
end;
procedure CheckClick(Sender: TObject);
begin
  if TCheckBox(Sender).Checked then Form1.Label1.Caption := 'checked';
end;
procedure FormClose(Sender: TObject);
begin
  Report(Log + 'closed ' + IntToStr(Form1.ModalResult));
end;
end.
)";

const char* kForm = R"(object Form1: TForm1
  Left = 192
  Top = 107
  Width = 400
  Height = 300
  Caption = 'Form1'
  Font.Charset = THAI_CHARSET
  Font.Name = 'MS Sans Serif'
  OldCreateOrder = False
  Visible = False
  OnCreate = FormCreate
  OnClose = FormClose
  PixelsPerInch = 96
  TextHeight = 13
  object Label1: TLabel
    Left = 8
    Top = 8
    Width = 32
    Height = 13
    Caption = #3626#3623#3633#3626#3604#3637
  end
  object Button1: TButton
    Left = 8
    Top = 40
    Width = 75
    Height = 25
    Caption = 'Go'
    TabOrder = 0
    OnClick = Button1Click
  end
  object OkButton: TButton
    Left = 100
    Top = 40
    Caption = 'OK'
    ModalResult = mrOk
  end
  object Edit1: TEdit
    Left = 8
    Top = 80
    Text = 'from form'
  end
  object Panel1: TPanel
    Left = 8
    Top = 120
    Width = 200
    Height = 120
    Caption = 'panel'
    object Combo1: TComboBox
      Left = 4
      Top = 4
      Style = csDropDownList
      ItemIndex = 1
      Items.Strings = (
        'first'
        'second'
        'third')
      OnChange = ComboChange
    end
    object Memo1: TMemo
      Left = 4
      Top = 30
      Lines.Strings = (
        'line one')
    end
    object Check1: TCheckBox
      Left = 4
      Top = 90
      Caption = 'Check' +
        ' me'
      OnClick = CheckClick
    end
  end
  object Group1: TGroupBox
    Caption = 'Group'
    object List1: TListBox
      Items.Strings = (
        'x')
    end
    object Date1: TDateTimePicker
      Date = 45000.000000000000000000
    end
    object Radio1: TRadioButton
      Checked = True
    end
  end
end
)";

// Writes the text as UTF-8 under TestHome and returns the path. A failed open is reported as a
// test failure, but the path is still returned.
QString writeFile(const QString& name, const QString& text) {
    const QString path = QDir(TestHome()).filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
    return path;
}

struct FormHost {
    ScriptFormInterpreter interpreter;
    QStringList asked;
    QStringList reports;

    // Every lookup is logged in asked as "unit name" or "form name", in the order the interpreter
    // makes it.
    FormHost(const QString& unit, const QString& form) {
        const QString pas = writeFile(QStringLiteral("Rodiro-Script.pas"), unit);
        const QString dfm = writeFile(QStringLiteral("Rodiro-Script.dfm"), form);
        // As the designer's lookups: the same two exchange files whatever unit is asked for.
        interpreter.setUnitSourceCallback([this, pas](const QString& name, QString& source) {
            asked << QStringLiteral("unit ") + name;
            // The file is read again on each call, so a unit that names another in uses gets this
            // same text back.
            QFile file(pas);
            if (!file.open(QIODevice::ReadOnly))
                return false;
            source = QString::fromUtf8(file.readAll());
            return true;
        });
        interpreter.setFormFileCallback([this, dfm](const QString& name, QString& fileName) {
            asked << QStringLiteral("form ") + name;
            // Any form name maps to the one dfm file, and this lookup never fails.
            fileName = dfm;
            return true;
        });
        interpreter.setValueCallback(
            [this](const QString& name, const ScriptArgs& args, ScriptValue& result) {
                if (name == QLatin1String("HostName"))
                    result = QStringLiteral("host");
                else if (name == QLatin1String("Report"))
                    reports << args[0].toString();
                else
                    return false;
                return true;
            });
    }
};

// Finds a descendant widget by object name and class; a miss is reported with the name.
template <class W> W* child(QDialog& screen, const char* name) {
    W* w = screen.findChild<W*>(QLatin1String(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

TEST(ScriptForm, ButtonClickChangesTheLabelAndModalResultClosesTheForm) {
    FormHost host(QString::fromUtf8(kUnit), QString::fromUtf8(kForm));
    // The callback acts on the open dialog, and the test expects its return value back from
    // runFormModal. Here OkButton closes the form with mrOk, and FormClose then reports
    // ModalResult as 1.
    Modals().expect(QStringLiteral("ScriptForm"), [](QDialog& screen) {
        EXPECT_EQ(screen.objectName().toStdString(), "Form1");
        // FormCreate's caption replaces 'Form1' from the form text, which shows that OnCreate ran
        // before the form was shown.
        EXPECT_EQ(screen.windowTitle().toStdString(), "Created Form1");
        auto* label = child<QLabel>(screen, "Label1");
        EXPECT_EQ(label->text().toStdString(), "สวัสดี");
        // FormCreate overwrote the form text's 'from form' with the host's answer for HostName.
        EXPECT_EQ(child<QLineEdit>(screen, "Edit1")->text().toStdString(), "host");
        QTest::mouseClick(child<QPushButton>(screen, "Button1"), Qt::LeftButton);
        EXPECT_EQ(label->text().toStdString(), "Clicked by Go in host");
        child<QPushButton>(screen, "OkButton")->click();
        return screen.result();
    });
    EXPECT_EQ(host.interpreter.runFormModal(QStringLiteral("Rodiro-Script.pas")), int(mrOk));
    EXPECT_EQ(host.reports, QStringList({QStringLiteral("click;closed 1")}));
    // The unit is asked for first and then its form, each under the name given to runFormModal.
    EXPECT_EQ(host.asked, QStringList({QStringLiteral("unit Rodiro-Script.pas"),
                                       QStringLiteral("form Rodiro-Script.pas")}));
}

TEST(ScriptForm, ControlsTakeTheirFormPropertiesAndEvents) {
    FormHost host(QString::fromUtf8(kUnit), QString::fromUtf8(kForm));
    Modals().expect(QStringLiteral("ScriptForm"), [](QDialog& screen) {
        auto* combo = child<QComboBox>(screen, "Combo1");
        // csDropDownList gives a combo that cannot be edited, and ItemIndex = 1 selects the second
        // item.
        EXPECT_FALSE(combo->isEditable());
        EXPECT_EQ(combo->count(), 3);
        EXPECT_EQ(combo->currentText().toStdString(), "second");
        auto* memo = child<QPlainTextEdit>(screen, "Memo1");
        // Changing the index fires ComboChange, which appends the selected item to Memo1 after its
        // line from the form text.
        combo->setCurrentIndex(2);
        EXPECT_EQ(memo->toPlainText().toStdString(), "line one\nthird");
        auto* check = child<QCheckBox>(screen, "Check1");
        EXPECT_EQ(check->text().toStdString(), "Check me");
        check->click();
        EXPECT_EQ(child<QLabel>(screen, "Label1")->text().toStdString(), "checked");
        // The TPanel is expected as a QLabel that shows its caption and parents the controls
        // nested in it.
        EXPECT_EQ(child<QLabel>(screen, "Panel1")->text().toStdString(), "panel");
        EXPECT_EQ(child<QListWidget>(screen, "List1")->item(0)->text().toStdString(), "x");
        EXPECT_EQ(child<QDateEdit>(screen, "Date1")->date(), QDate(2023, 3, 15));
        EXPECT_EQ(child<QPushButton>(screen, "Button1")->geometry(), QRect(8, 40, 75, 25));
        EXPECT_EQ(combo->parentWidget()->objectName().toStdString(), "Panel1");
        // Returning mrCancel without pressing a button leaves Form1.ModalResult at 0, as the
        // report shows.
        return int(mrCancel);
    });
    EXPECT_EQ(host.interpreter.runFormModal(QStringLiteral("Rodiro-Script.pas")), int(mrCancel));
    EXPECT_EQ(host.reports, QStringList({QStringLiteral("closed 0")}));
}

TEST(ScriptForm, AnErrorInAnEventHandlerIsShownAndTheFormStaysOpen) {
    QString unit = QString::fromUtf8(kUnit);
    unit.replace(QStringLiteral("Log := Log + 'click;';"), QStringLiteral("Log := Log + Missing;"));
    FormHost host(unit, QString::fromUtf8(kForm));
    // Pre-answers the error box that the failing handler opens, so the click returns and the
    // callback goes on.
    Dialogs().answer(mrOk);
    Modals().expect(QStringLiteral("ScriptForm"), [](QDialog& screen) {
        child<QPushButton>(screen, "Button1")->click();
        EXPECT_EQ(Dialogs().texts(),
                  QStringList({QStringLiteral("Unknown identifier 'Missing' at line 30")}));
        EXPECT_EQ(Dialogs().requests().value(0).kind, DialogKind::ErrorBox);
        return int(mrCancel);
    });
    // Any unit name works, since both lookups ignore the name.
    EXPECT_EQ(host.interpreter.runFormModal(QStringLiteral("x")), int(mrCancel));
}

struct FormError {
    const char* name;
    const char* find;
    const char* replace;
    // Chooses whether find/replace edits the form text or the unit, and so whose line numbers the
    // error names.
    bool inForm;
    const char* error;
};

void PrintTo(const FormError& row, std::ostream* os) {
    *os << row.name;
}

const FormError kFormErrors[] = {
    {"unknown control", "object Edit1: TEdit", "object Edit1: TImage", true,
     "Unsupported control class TImage of 'Edit1' at line 37"},
    {"missing handler", "OnClick = Button1Click", "OnClick = Nothing", true,
     "Event handler 'Nothing' of OnClick not found at line 29"},
    {"not a form class", "object Form1: TForm1", "object Form1: TOther", true,
     "TOther is not a form class of the unit at line 1"},
    {"broken form text", "  object Label1: TLabel\n", "  object Label1: TLabel\n  Left := 3\n", true,
     "'=' expected at line 16"},
    {"error in OnCreate", "Edit1.Text := HostName;", "Edit1.Text := 1 div 0;", false,
     "Division by zero at line 24"},
    {"uses asks for itself", "uses Windows,", "uses Windows, Vizor,", false,
     "Circular unit reference to 'Rodiro' at line 1"},
};

class FormErrors : public testing::TestWithParam<FormError> {};

TEST_P(FormErrors, EndTheRunWithAScriptError) {
    const FormError& e = GetParam();
    QString unit = QString::fromUtf8(kUnit);
    QString form = QString::fromUtf8(kForm);
    QString& text = e.inForm ? form : unit;
    // Fails the row at once when its find text no longer occurs, instead of running the unchanged
    // texts.
    ASSERT_TRUE(text.contains(QString::fromUtf8(e.find)));
    text.replace(QString::fromUtf8(e.find), QString::fromUtf8(e.replace));
    FormHost host(unit, form);
    try {
        host.interpreter.runFormModal(QStringLiteral("Rodiro-Script.pas"));
        ADD_FAILURE() << "no error";
    } catch (const ScriptError& error) {
        EXPECT_EQ(std::string(error.what()), e.error);
    }
    // Each of these errors must end the run before any form is shown.
    EXPECT_TRUE(Modals().opened().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Table, FormErrors, testing::ValuesIn(kFormErrors), [](const auto& info) {
    std::string name = info.param.name;
    std::replace(name.begin(), name.end(), ' ', '_');
    return name;
});

TEST(ScriptForm, UnansweredLookupsAreErrors) {
    ScriptFormInterpreter interpreter;
    // With no unit lookup set, the run fails at once with a ScriptError.
    EXPECT_THROW(interpreter.runFormModal(QStringLiteral("vizor")), ScriptError);
    interpreter.setUnitSourceCallback([](const QString&, QString& source) {
        source = QStringLiteral("unit vizor; end.");
        return true;
    });
    try {
        // The unit now loads, but no form lookup is set, which gives the message below.
        interpreter.runFormModal(QStringLiteral("vizor"));
        ADD_FAILURE() << "no error";
    } catch (const ScriptError& error) {
        EXPECT_EQ(std::string(error.what()), "Form file of unit 'vizor' not found");
    }
}

} // namespace
