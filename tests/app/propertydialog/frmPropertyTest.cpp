// The property dialog's shell offscreen: captions and fonts from a fixture
// language table, tabs and rows by the server's kind and the edition, change
// tracking over every tracked control, the first activation and Cancel, and a
// screenshot of every tab in build/artifacts/.

#include "tests/app/propertydialog/FakePropertyHost.h"

#include "app/foundation/ModFont.h"
#include "app/program/modGlobals.h"
#include "app/propertydialog/ChangeTracking.h"
#include "app/propertydialog/PropertyPages.h"
#include "app/propertydialog/PropertyTexts.h"
#include "app/propertydialog/RecordingRules.h"
#include "app/propertydialog/frmProperty.h"
#include "platform/runtime/Clock.h"
#include "platform/ui/CommonControls.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/WidgetFont.h"
#include "tests/app/mainwindow/FakeSettingsFile.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabBar>

#include <algorithm>

#include <gtest/gtest.h>

using namespace kestrum::propertydialog;
using kestrum::test::FakePropertyHost;

namespace {

// The first call creates the application and later calls return the same one. Name and arguments
// are static because QApplication refers to them for its whole life.
QApplication& App()
{
    static int argc = 1;
    static char name[] = "kestrum-propertydialog-test";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// QAbstractButton covers push buttons, check boxes and radio buttons together. A widget of another
// kind gives "?", which matches neither a bracketed key nor an empty caption, so the comparing
// test fails visibly.
QString CaptionOf(QWidget& w)
{
    if (auto* l = qobject_cast<QLabel*>(&w))
        return l->text();
    if (auto* b = qobject_cast<QAbstractButton*>(&w))
        return b->text();
    if (auto* g = qobject_cast<QGroupBox*>(&w))
        return g->title();
    return "?";
}

// Gives every test a fake host and a dialog of its own. The tests choose between Load and Open,
// depending on whether they need the dialog filled from the server.
class PropertyDialog : public ::testing::Test {
protected:
    // No widget may be created before the application exists.
    void SetUp() override { App(); }
    // Unloads while the host member is still alive, and makes the next test start from a newly
    // built dialog.
    void TearDown() override { kui::Forms::Unload<frmProperty>(); }

    // Builds the dialog without showing it, so the first activation does not run and host.load is
    // not called. Enough for captions, fonts and hidden rows.
    frmProperty& Load() { return kui::Forms::Get<frmProperty>(); }
    // Loaded and shown with the first activation run.
    frmProperty& Open(const std::string& row = "2")
    {
        frmProperty& dlg = Load();
        // The camera row is passed as text and must be set before Show, since the activation reads
        // it.
        dlg.Members().m_iActiveCamera = row;
        dlg.Show(vbModeless);
        QApplication::processEvents();
        return dlg;
    }

    FakePropertyHost host;
};

}  // namespace

// Without a table of its own the fake host answers a key with the key in brackets, so each caption
// shows which key it was asked for.
TEST_F(PropertyDialog, EveryCaptionComesFromTheLanguageTable)
{
    frmProperty& dlg = Load();
    EXPECT_EQ(dlg.windowTitle(), "[str_frmProperty_Title]");
    for (int i = 0; i < 13; ++i)
        EXPECT_EQ(dlg.tab->tabText(i).toStdString(),
            std::string("[") + Tabs()[static_cast<std::size_t>(i)].captionKey + "]");
    EXPECT_EQ(dlg.tab->tabText(6), "[str_tab_User]");
    EXPECT_EQ(dlg.tab->tabText(12), "[str_tab_Recording]");
    const kui::ListModel& users = dlg.Control<kui::PVListBox>("lstUser")->Model();
    EXPECT_EQ(users.ColumnText(0), "[str_lstUser_Column_Name]");
    EXPECT_EQ(users.ColumnText(1), "[str_lstUser_Column_IOControl]");
    int captions = 0;
    for (const Caption& c : ControlCaptions()) {
        QWidget* w = dlg.Control(QString::fromStdString(c.control));
        ASSERT_NE(w, nullptr) << c.control;
        EXPECT_EQ(CaptionOf(*w).toStdString(), "[" + c.key + "]") << c.control;
        ++captions;
    }
    // One title, 13 tabs, 2 list columns and 119 control captions. The fixed total catches an
    // entry that is dropped from or added to the caption table, which the loop alone would accept.
    EXPECT_EQ(1 + 13 + 2 + captions, 135);
    // An element of a control array takes the caption key it shares with its siblings.
    EXPECT_EQ(CaptionOf(*dlg.Control("lblTrigger2Seconds_2")), "[str_lblSeconds]");
}

// With the language section missing, captions come out empty rather than as bare keys. What is
// left are separators, format hints and the list texts that have an English default.
TEST_F(PropertyDialog, WithoutItsSectionOnlyDesignTextsRemain)
{
    host.missingSections = {"frmProperty"};
    frmProperty& dlg = Load();
    EXPECT_EQ(dlg.windowTitle(), "");
    EXPECT_EQ(dlg.tab->tabText(0), "");
    for (const Caption& c : ControlCaptions())
        EXPECT_EQ(CaptionOf(*dlg.Control(QString::fromStdString(c.control))), "") << c.control;
    EXPECT_EQ(dlg.Control<QLabel>("lblLabels_63")->text(), "-");
    EXPECT_EQ(dlg.Control<QLabel>("lblLabels_66")->text(), ":");
    EXPECT_EQ(dlg.Control<QLabel>("lblLabels_30")->text(), "(yyyy-mm-dd)");
    EXPECT_EQ(dlg.Control<QLabel>("lblLabels_35")->text(), "(hh:mm:ss)");
    EXPECT_EQ(dlg.Control<QLabel>("lblDisplayDate")->text(), "Date Display");
    EXPECT_EQ(dlg.Control<QComboBox>("cboDisplayDate")->itemText(2), "Transparent Mode");
    EXPECT_EQ(dlg.Control<QComboBox>("cboKBytesPerSecond")->itemText(0), "Normal");
    const kui::ListModel& paths = dlg.Control<kui::PVListBox>("ListViewPath")->Model();
    ASSERT_EQ(paths.ListCount(), 4);
    EXPECT_EQ(paths.CellText(3, 0), "Path4");
    EXPECT_EQ(paths.ItemKey(0), "Path1");
}

// Loads the Japanese table from the source tree and checks that the list texts come from it, not
// from their English defaults. KESTRUM_SOURCE_DIR has to be set in the environment for the path to
// resolve.
TEST_F(PropertyDialog, RecordingListsShowTheLanguageTablesTexts)
{
    auto japanese = std::make_shared<kestrum::test::FakeSettingsFile>();
    japanese->SetFilename(qgetenv("KESTRUM_SOURCE_DIR").toStdString() + "/data/lang/japanese.ini");
    japanese->Load();
    // The table is a program-wide global, so the test resets it at its end to keep Japanese texts
    // out of the tests that follow.
    kestrum::LanguageTable = japanese;
    host.language = "japanese";
    const auto text = [](const char* key) { return kestrum::LangText("frmProperty", key); };

    frmProperty& dlg = Load();
    kui::ListModel& paths = dlg.Control<kui::PVListBox>("ListViewPath")->Model();
    const struct {
        std::string shown, key, english;
    } cases[] = {
        {paths.ColumnText(0), "str_ListViewPath_Column_Index", "Index"},
        {paths.ColumnText(2), "str_ListViewPath_Column_Path", "Path"},
        {paths.CellText(3, 0), "str_ListViewPath_Row", "Path4"},
        {dlg.Control<QComboBox>("cboKBytesPerSecond")->itemText(0).toStdString(),
            "str_cboKBytesPerSecond_0", "Normal"},
    };
    for (const auto& c : cases) {
        EXPECT_NE(c.shown, c.english) << c.key;
        // rfind with position 0 is a prefix test. It is needed because the folder row shows the
        // table's text with its number added, so it begins with the text but does not equal it.
        EXPECT_EQ(c.shown.rfind(text(c.key.c_str()), 0), 0u) << c.key << ": " << c.shown;
    }
    EXPECT_EQ(paths.CellText(3, 0), text("str_ListViewPath_Row") + "4");

    // The rows keep their keys: the folder rules find them whatever they show.
    EXPECT_EQ(paths.ItemKey(3), "Path4");
    // The path number comes from the key Path4, not from the translated cell text.
    EXPECT_EQ(PathNumberOf(paths, 3), 4);
    // Takes the path number, which counts from 1, so number 4 marks row index 3.
    MarkWorkingRow(paths, 4);
    EXPECT_EQ(paths.CellText(3, 1), text("str_ListViewPath_Working"));
    EXPECT_NE(paths.CellText(3, 1), "Working");
    kestrum::LanguageTable.reset();
}

// The Users tab marks an account's I/O rights, and the Date/Time tab names the
// Time protocol, in the language table's words; a table without the mark
// still marks the rights.
TEST_F(PropertyDialog, UsersAndDateTimeTextsComeFromTheLanguageTable)
{
    host.UseLanguageTable(qgetenv("KESTRUM_SOURCE_DIR") + "/data/lang/japanese.ini");
    // An unread file would leave the table empty, and every lookup below would then give an empty
    // string.
    ASSERT_FALSE(host.table.empty());
    host.language = "japanese";
    host.load = [](frmProperty& d) {
        d.UserTable[0] = {"admin", "a", 1};
        d.UserTable[1] = {"guest", "g", 0};
        d.NumOfUser = 2;
        d.RefreshUserList();
    };
    // Indexing gives an empty string for an absent key instead of failing, so the comparisons with
    // the English words are what prove a real translation was found.
    const auto text = [&](const char* key) { return host.table[{"frmProperty", key}]; };
    {
        frmProperty& dlg = Open();
        const kui::ListModel& users = dlg.Control<kui::PVListBox>("lstUser")->Model();
        ASSERT_EQ(users.ListCount(), 2);
        EXPECT_EQ(users.CellText(0, 1), text("str_lstUser_Yes"));
        EXPECT_NE(users.CellText(0, 1), "Yes");
        EXPECT_EQ(users.CellText(1, 1), "");
        const std::string time =
            dlg.Control<QRadioButton>("optDateSyncProtocol_1")->text().toStdString();
        EXPECT_EQ(time, text("str_optDateSyncProtocol_1"));
        EXPECT_NE(time, "Time");
        // The texts are set while the dialog is built and filled, so it must be unloaded before
        // Open can show the effect of the shortened table.
        kui::Forms::Unload<frmProperty>();
    }
    // With the key gone the mark falls back to the English Yes, so the account's right does not
    // vanish from the list.
    host.table.erase({"frmProperty", "str_lstUser_Yes"});
    frmProperty& dlg = Open();
    EXPECT_EQ(dlg.Control<kui::PVListBox>("lstUser")->Model().CellText(0, 1), "Yes");
}

// The Recording tab's folder list shows its four folders without scrolling,
// in the larger Japanese font too.
TEST_F(PropertyDialog, TheFolderListShowsEveryFolder)
{
    auto japanese = std::make_shared<kestrum::test::FakeSettingsFile>();
    japanese->SetFilename(qgetenv("KESTRUM_SOURCE_DIR").toStdString() + "/data/lang/japanese.ini");
    japanese->Load();
    // English goes first, while the global table is still unset; the Japanese table is installed
    // in the second pass and stays until the reset at the end.
    for (const char* language : {"english", "japanese"}) {
        SCOPED_TRACE(language);
        host.language = language;
        if (host.language == "japanese")
            kestrum::LanguageTable = japanese;
        frmProperty& dlg = Open();
        // The list has a visible geometry only while its tab is the current one, and the pending
        // events carry out the layout that the measurements below depend on.
        dlg.tab->setCurrentIndex(12);
        QApplication::processEvents();
        kui::PVListBox& list = *dlg.Control<kui::PVListBox>("ListViewPath");
        ASSERT_EQ(list.Model().ListCount(), 4);
        ASSERT_TRUE(list.View().isVisible());
        const QModelIndex last = list.View().model()->index(3, 0);
        // A scroll bar maximum of 0 means that the content fits the view.
        EXPECT_EQ(list.View().verticalScrollBar()->maximum(), 0);
        // QRect::bottom() is the last pixel row inside the rectangle, so a view of height h ends
        // at h - 1.
        EXPECT_LE(list.View().visualRect(last).bottom(), list.View().viewport()->height() - 1);
        // Not cut off by the frame around the list either.
        QWidget& frame = *list.parentWidget();
        // The row's rectangle is in the viewport's coordinates. Moving it into the frame's lets
        // the two bottoms be compared.
        const QRect shown = list.View().visualRect(last).translated(
            list.View().viewport()->mapTo(&frame, QPoint(0, 0)));
        // Strictly less, so that the frame's last pixel row stays free for its border.
        EXPECT_LT(shown.bottom(), frame.height() - 1);
        if (host.language == "english") {
            EXPECT_EQ(dlg.size(), QSize(490, 465)) << "the design's size";
        }
        kui::Forms::Unload<frmProperty>();
    }
    kestrum::LanguageTable.reset();
}

// Guards against a caption key that the code asks for but the language tables do not list, which
// would otherwise show up as an empty caption.
TEST_F(PropertyDialog, EveryCaptionKeyIsInTheProgramsLanguageTables)
{
    QFile keys(QString::fromUtf8(qgetenv("KESTRUM_SOURCE_DIR")) + "/data/lang/keys.txt");
    ASSERT_TRUE(keys.open(QIODevice::ReadOnly));
    const QString all = QString::fromUtf8(keys.readAll());
    // Cuts out the text between the [frmProperty] heading and the next one. Carriage returns are
    // dropped and a final newline is added, so that each key stands between two newlines.
    const QString section =
        all.section("[frmProperty]", 1).section("\n[", 0, 0).replace("\r", "") + "\n";
    std::vector<std::string> wanted {
        kTitleKey, kUserColumnKeys[0], kUserColumnKeys[1], "str_frmProperty_Msg55"};
    for (const TabInfo& t : Tabs())
        wanted.push_back(t.captionKey);
    for (const Caption& c : ControlCaptions())
        wanted.push_back(c.key);
    // The newlines on both sides demand a whole line; otherwise a key would pass by being the
    // beginning of a longer one.
    for (const std::string& key : wanted)
        EXPECT_TRUE(section.contains(QString::fromStdString("\n" + key + "\n"))) << key;
}

TEST_F(PropertyDialog, FontsFollowTheLanguage)
{
    // Only the Japanese sizes are listed, since English uses 8.25 throughout. The size does not
    // follow from the kind of control: cmdOK has 8.75 but cmdScheduleSetting 9, and the two combo
    // boxes differ in the same way.
    const struct {
        const char* control;
        double japanese;
    } cases[] = {{"cmdOK", 8.75}, {"chkSysPortFlag", 8.75}, {"frameWEPKey", 8.75},
        {"optDHCP", 8.75}, {"cboImageResolution", 8.75}, {"cmdScheduleSetting", 9},
        {"txtSysName", 9}, {"lblCameraName", 9}, {"cboDisplayDate", 9}};
    // A made-up face name, so a match proves that the configured Japanese face was used.
    ModFont::SetJapaneseFaceName("Kestrum Japanese");
    for (const char* language : {"japanese", "english"}) {
        host.language = language;
        frmProperty& dlg = Load();
        const bool japanese = host.language == "japanese";
        for (const auto& c : cases) {
            const kui::StdFont f = kui::StdFontOf(*dlg.Control(c.control));
            EXPECT_EQ(f.Name, japanese ? "Kestrum Japanese" : ModFont::kWesternFace) << c.control;
            EXPECT_DOUBLE_EQ(f.Size, japanese ? c.japanese : 8.25) << c.control << language;
            EXPECT_EQ(f.Charset, japanese ? 128 : 0) << c.control;
        }
        EXPECT_DOUBLE_EQ(kui::StdFontOf(*dlg.Control("lstUser")).Size, japanese ? 9 : 8.25);
        EXPECT_DOUBLE_EQ(kui::StdFontOf(*dlg.tab).Size, japanese ? 9 : 8.25);
        // Numbered frames and the hidden ROM row keep the designed font.
        EXPECT_NE(kui::StdFontOf(*dlg.Control("Frame3")).Charset, 128);
        EXPECT_NE(kui::StdFontOf(*dlg.Control("lblDevROMvision")).Charset, 128);
        kui::Forms::Unload<frmProperty>();
    }
}

// Bit 29 of the device type means a wireless server and bit 28 a video server; 0 is neither. The
// first loop checks what each kind shows, the second what the edition takes away.
TEST_F(PropertyDialog, TabsAndRowsFollowTheServerKindAndTheEdition)
{
    for (std::int32_t deviceType : {0, 1 << 29, 1 << 28}) {
        host.load = [deviceType](frmProperty& d) { d.Members().DeviceType = deviceType; };
        frmProperty& dlg = Open();
        const bool wireless = deviceType == (1 << 29);
        const bool video = deviceType == (1 << 28);
        EXPECT_EQ(dlg.tab->isTabVisible(3), wireless);
        // isHidden() reports whether the row itself was hidden. isVisible() would be false here
        // for any row on a tab that is not in front.
        EXPECT_EQ(!dlg.Control("cboVideoStandard")->isHidden(), video);
        EXPECT_EQ(!dlg.Control("lblVideoSource")->isHidden(), video);
        EXPECT_EQ(!dlg.Control("cboImageLightFreq")->isHidden(), !video);
        EXPECT_TRUE(!dlg.Control("cboDisplayDate")->isHidden());
        kui::Forms::Unload<frmProperty>();
    }
    // The edition name is compared exactly: "Kovra" with a capital is not the edition and keeps
    // the fields, which also shows that the restrictions do not carry over to the next dialog.
    for (const char* edition : {"kovra", "Kovra"}) {
        host.language = edition;
        frmProperty& dlg = Load();
        const bool kovra = host.language == "kovra";
        EXPECT_EQ(dlg.Control("txtSysAdminID")->isEnabled(), !kovra);
        for (const char* hidden : {"optPPPoE", "lblServiceName", "lblUserID", "lblPassword",
                 "txtSysPPPoEServiceName", "txtSysPPPoEUserID", "txtSysPPPoEPassword"})
            EXPECT_EQ(dlg.Control(hidden)->isHidden(), kovra) << hidden;
        kui::Forms::Unload<frmProperty>();
    }
}

// Loading writes into the same controls the operator edits, so this checks that those writes leave
// no change flags while their side effects, such as key length and enabled buttons, still happen.
TEST_F(PropertyDialog, FirstActivationFillsOnceAndLeavesNoChange)
{
    int loads = 0;
    host.load = [&](frmProperty& d) {
        ++loads;
        // Set for the whole time of the loading; it is what keeps the writes below from counting
        // as edits.
        EXPECT_TRUE(d.Members().IsLoading);
        EXPECT_EQ(host.activeCamera, 2);
        EXPECT_EQ(d.Members().LiveCtrlIndex, 6);
        // The loading writes every kind of control and selects the options.
        d.Control<QLineEdit>("txtSysName")->setText("cam");
        d.Control<QLineEdit>("txtSysIPAddress")->setText("127.0.0.2");
        d.Control<QRadioButton>("optWEPKeyFormat_1")->setChecked(true);
        d.Control<QRadioButton>("optDateMode_1")->setChecked(true);
        d.Control<QCheckBox>("chkTrigger1Output1")->setChecked(true);
        d.Control<QRadioButton>("optByTime")->setChecked(true);
        d.Control<QRadioButton>("optMotion")->setChecked(true);
        d.Control<QLineEdit>("txtLimitTime")->setText("25");
    };
    frmProperty& dlg = Open();
    EXPECT_EQ(loads, 1);
    const DialogState& s = dlg.Members();
    EXPECT_EQ(s.ChangedGroups, 0);
    EXPECT_EQ(s.ChangedSubGroups, 0);
    EXPECT_FALSE(s.RecordingDirty);
    EXPECT_FALSE(s.FirstActivation);
    // Taken after the loading, so it holds the server's address and not the empty field from
    // before.
    EXPECT_EQ(s.LastIPAddress, "127.0.0.2");
    EXPECT_EQ(dlg.tab->currentIndex(), 0);
    EXPECT_EQ(host.timer1, std::vector<bool> {false});
    // The hourglass goes on before the loading and off after it, exactly once.
    EXPECT_EQ(host.hourglass, (std::vector<bool> {true, false}));
    // The HEX format set the key length during the filling, without a flag.
    EXPECT_EQ(dlg.Control<QLineEdit>("txtWlanWEPKey")->maxLength(), 26);
    // The start mode buttons follow the loaded mode.
    EXPECT_TRUE(dlg.Control("cmdMotionActiveSetting")->isEnabled());
    EXPECT_FALSE(dlg.Control("cmdScheduleSetting")->isEnabled());
    EXPECT_TRUE(dlg.Control("ListViewPath")->isEnabled());
}

// Performs one edit on each entry of the tracking table in the way that fits its event, then
// compares both flag words exactly, so a missing bit and a surplus one both fail.
TEST_F(PropertyDialog, OneEditPerTrackedControlSetsItsBits)
{
    // A wireless server, so that the Wireless tab's controls can be edited.
    host.load = [](frmProperty& d) { d.Members().DeviceType = 1 << 29; };
    frmProperty& dlg = Open();
    for (const TrackedControl& t : TrackedControls()) {
        // Cleared for each entry, as the bits would otherwise add up over the loop.
        dlg.Members().ChangedGroups = dlg.Members().ChangedSubGroups = 0;
        const QString name = QString::fromStdString(t.control);
        QWidget* w = dlg.Control(name);
        // An option group or control array is listed under its base name, so the lookup falls back
        // to the element with index 1.
        if (!w)
            w = dlg.Control(name + "_1");
        ASSERT_NE(w, nullptr) << t.control;
        switch (t.event) {
        case ChangeEvent::Change:
            // Adding a character makes sure the text differs; setting the same text again would
            // raise no change.
            qobject_cast<QLineEdit*>(w)->setText(qobject_cast<QLineEdit*>(w)->text() + "1");
            break;
        case ChangeEvent::Click:
            if (auto* o = qobject_cast<QRadioButton*>(w)) {
                // Another button of the group selected first, as the loading
                // would, so that the click selects this one.
                dlg.Members().IsLoading = true;
                // Clicking an option that is already selected changes nothing, so another one must
                // hold the selection first. IsLoading keeps that preparation from setting flags,
                // and disabled siblings are passed over.
                for (auto* other : o->parentWidget()->findChildren<QRadioButton*>(
                         QString(), Qt::FindDirectChildrenOnly))
                    if (other != o && other->isEnabled())
                        other->setChecked(true);
                dlg.Members().IsLoading = false;
                // A disabled button ignores click().
                o->setEnabled(true);
                o->click();
            } else {
                qobject_cast<QCheckBox*>(w)->click();
            }
            break;
        case ChangeEvent::Validate:
            // The check runs when focus leaves the control, and a widget takes focus only while it
            // is visible. The walk up the parents finds the page that holds it and brings that tab
            // to the front.
            for (QWidget* p = w; p; p = p->parentWidget())
                if (auto* page = qobject_cast<PropertyPage*>(p))
                    dlg.tab->setCurrentWidget(page);
            w->show();  // the video rows or the light frequency, whichever is hidden
            w->setFocus();
            QApplication::processEvents();
            // Moving the focus to Apply is the step that triggers the validation; the processed
            // events around it let both focus changes take place.
            dlg.cmdApply->setFocus();
            QApplication::processEvents();
            break;
        case ChangeEvent::ListEdit:
            // The list needs a row with a check box before it can be ticked. UserSetChecked stands
            // for the operator's click.
            qobject_cast<kui::PVListBox*>(w)->Model().AddItem(-1, "user");
            qobject_cast<kui::PVListBox*>(w)->Model().SetCheckBoxes(true);
            qobject_cast<kui::PVListBox*>(w)->Model().UserSetChecked(0, true);
            break;
        }
        const std::int32_t group = 1 << t.groupBit;
        // kNoSubGroup marks an entry without a sub-group and must not be used as a shift count;
        // such an entry expects no sub-group bit at all.
        const std::int32_t sub = t.subGroupBit == kNoSubGroup ? 0 : 1 << t.subGroupBit;
        EXPECT_EQ(dlg.Members().ChangedGroups, group) << t.control;
        EXPECT_EQ(dlg.Members().ChangedSubGroups, sub) << t.control;
    }
}

TEST_F(PropertyDialog, FurtherEffectsOfTheAddressAndWirelessHandlers)
{
    // These addresses count as the loaded ones, which the return to manual assignment later brings
    // back.
    host.load = [](frmProperty& d) {
        d.Members().DeviceType = 1 << 29;  // with the Wireless tab
        d.Control<QLineEdit>("txtSysIPAddress")->setText("127.0.0.9");
        d.Control<QLineEdit>("txtSysSubnetMask")->setText("255.0.0.0");
        d.Control<QLineEdit>("txtSysDefaultGateway")->setText("127.0.0.1");
    };
    frmProperty& dlg = Open();
    auto* ip = dlg.Control<QLineEdit>("txtSysIPAddress");
    ip->setText("127.0.0.50");
    EXPECT_TRUE(dlg.Members().RecordingDirty);
    // Automatic assignment locks the address field but leaves its text, selects DHCP and opens the
    // PPPoE fields.
    dlg.Control<QRadioButton>("optAutomaticAssign")->click();
    EXPECT_FALSE(ip->isEnabled());
    EXPECT_EQ(ip->text(), "127.0.0.50");
    EXPECT_TRUE(dlg.Control<QRadioButton>("optDHCP")->isChecked());
    EXPECT_TRUE(dlg.Control("txtSysPPPoEUserID")->isEnabled());
    dlg.Control<QRadioButton>("optManuallyAssign")->click();
    EXPECT_TRUE(ip->isEnabled());
    EXPECT_EQ(ip->text(), "127.0.0.9");
    EXPECT_EQ(dlg.Control<QLineEdit>("txtSysSubnetMask")->text(), "255.0.0.0");
    EXPECT_FALSE(dlg.Control("optDHCP")->isEnabled());
    // The value 2 is bit 1 alone, so none of the address edits strayed into another group.
    EXPECT_EQ(dlg.Members().ChangedGroups, 2);

    // Cleared so that the check at the end speaks for the wireless edits alone, which belong to
    // the same group.
    dlg.Members().ChangedGroups = dlg.Members().ChangedSubGroups = 0;
    auto* channel = dlg.Control<QLineEdit>("txtWlanChannel");
    channel->setText("40");
    // Called directly, without a focus change. The channel 40 is above the range and is pulled
    // down to 14.
    dlg.ValidateWlanChannel();
    EXPECT_EQ(channel->text(), "14");
    dlg.Control<QRadioButton>("optWEPKeyFormat_1")->click();
    // The hexadecimal form needs two characters for each of the 13 bytes, hence 26; the other
    // format takes 13.
    EXPECT_EQ(dlg.Control<QLineEdit>("txtWlanWEPKeyConfirm")->maxLength(), 26);
    dlg.Control<QRadioButton>("optWEPKeyFormat_0")->click();
    EXPECT_EQ(dlg.Control<QLineEdit>("txtWlanWEPKeyConfirm")->maxLength(), 13);
    EXPECT_EQ(dlg.Members().ChangedGroups, 2);
}

// Compares leaving with and without a picture change. Renaming the camera sends nothing on Cancel,
// while a changed contrast makes Cancel send the loaded picture values back.
TEST_F(PropertyDialog, CancelRestoresTheLoadedPictureOnlyAfterAnImageChange)
{
    host.load = [](frmProperty& d) { d.Members().LoadedImage = {10, 20, 30, 2, 3, 15, 1}; };
    frmProperty& dlg = Open();
    dlg.Control<QLineEdit>("txtSysName")->setText("renamed");
    dlg.cmdCancel->click();
    EXPECT_TRUE(host.camera.sent.empty());
    EXPECT_TRUE(dlg.Members().Cancel);
    // Cancel hides the dialog without unloading it and arms the first activation again. The next
    // Open therefore fills the same object anew, and the reference dlg stays good.
    EXPECT_TRUE(dlg.Members().FirstActivation);
    EXPECT_EQ(dlg.Members().ChangedGroups, 0);
    EXPECT_FALSE(dlg.isVisible());

    Open();
    dlg.Control<QLineEdit>("txtImageContrast")->setText("99");
    dlg.close();  // the close box acts as Cancel
    QApplication::processEvents();
    ASSERT_EQ(host.camera.sent.size(), 1u);
    // The camera takes the values in another order than LoadedImage holds them: 10, 20 and 30 come
    // first in the record but fourth to sixth in the call.
    EXPECT_EQ(host.camera.sent[0], (std::array<std::int16_t, 7> {2, 3, 15, 10, 20, 30, 1}));
    EXPECT_TRUE(kui::Forms::IsLoaded<frmProperty>());
    EXPECT_TRUE(dlg.Members().Cancel);
}

TEST_F(PropertyDialog, PreviewPlaysOnlyOnTheImageTabAndTimer1RunsAfterASubDialog)
{
    frmProperty& dlg = Open();
    // Drops what opening the dialog recorded, so the list holds the tab changes alone.
    host.preview->calls.clear();
    dlg.tab->SelectTab("Image");
    dlg.tab->SelectTab("DNS");
    dlg.tab->SelectTab("Image");
    EXPECT_EQ(host.preview->calls, (std::vector<std::string> {"Play", "Stop", "Play"}));
    dlg.Control<QLineEdit>("txtSysIPAddress")->setText("127.0.0.77");
    kui::ScriptedModals modals;
    // The handler hides the sub-dialog at once, which ends its modal call. It must be queued
    // before EditSelectedPath opens it.
    modals.OnNextModal([](kui::Form& sub) { sub.Hide(); });
    // EditSelectedPath works on the selected row, so one has to be chosen first.
    dlg.RecordingPage().ui.ListViewPath->Model().SetSelectedIndex(0);
    dlg.RecordingPage().EditSelectedPath();
    EXPECT_EQ(host.timer1.back(), true);
    EXPECT_EQ(host.preview->calls.back(), "Stop");
    // The window system activates the dialog again.
    QEvent activate(QEvent::WindowActivate);
    // The event is sent by hand as the sub-dialog's return would cause it. This later activation
    // takes over the typed address but does not fill the dialog again.
    QApplication::sendEvent(&dlg, &activate);
    EXPECT_EQ(dlg.Members().LastIPAddress, "127.0.0.77");
    EXPECT_EQ(host.timer1.back(), true);
    EXPECT_FALSE(dlg.Members().FirstActivation);
}

// The dialog stops Timer1 while it is active. Unloading it without a deactivation must still start
// the timer again, or it would stay stopped after the dialog is gone.
TEST_F(PropertyDialog, UnloadedWhileShownPutsTimer1Back)
{
    Open();
    ASSERT_EQ(host.timer1, std::vector<bool> {false});
    // Unloading from code deactivates nothing.
    kui::Forms::Unload<frmProperty>();
    EXPECT_EQ(host.timer1, (std::vector<bool> {false, true}));
}

TEST_F(PropertyDialog, LiveAdjustmentFromTheImageTab)
{
    // Records the requested pause in place of waiting, so the 3000 checked below costs the test no
    // time.
    rt::FakeSleeper sleeper;
    rt::ScopedSleeper useSleeper(sleeper);
    kui::ScriptedMessageBoxes boxes;
    frmProperty& dlg = Open();
    PageImage& page = dlg.ImagePage();
    // Setting the value stands for the drag; the release is what copies it into the text field and
    // sends it.
    page.ui.sliImageBrightness->SetValue(90);
    page.SliderReleased(ImageField::Brightness);
    EXPECT_EQ(page.ui.txtImageBrightness->text(), "90");
    ASSERT_EQ(host.camera.sent.size(), 1u);
    EXPECT_EQ(host.camera.sent[0][3], 90);
    EXPECT_EQ(sleeper.Waits(), std::vector<int> {3000});

    page.ui.txtImageHue->setText("300");
    // 300 is out of range, so the field goes to the upper limit of 128 with a message and nothing
    // more is sent: the count stays at the one call from the slider.
    page.ValidateImageField(ImageField::Hue);
    EXPECT_EQ(page.ui.txtImageHue->text(), "128");
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].prompt, "[str_frmProperty_Msg55]");
    EXPECT_EQ(host.camera.sent.size(), 1u);
    EXPECT_TRUE(ImageChanged(dlg.Members().ChangedGroups, dlg.Members().ChangedSubGroups));
}

// The operator leaves a field holding a value out of range by clicking into
// another field: the field left is pulled into range and gets the focus back,
// and the field clicked into is neither checked nor sent on the way.
TEST_F(PropertyDialog, AFieldPutBackSendsNothingForTheFieldClickedInto)
{
    rt::FakeSleeper sleeper;
    rt::ScopedSleeper useSleeper(sleeper);
    kui::ScriptedMessageBoxes boxes;
    frmProperty& dlg = Open();
    dlg.tab->SelectTab("Image");
    PageImage& page = dlg.ImagePage();
    // The range is 1 to 128, so 0 becomes 1 and 200 becomes 128. The rows go round the three
    // fields, so each is once the field left and once the field clicked into.
    const struct {
        QLineEdit* left;
        const char* typed;
        QLineEdit* clicked;
        const char* pulled;
    } cases[] = {
        {page.ui.txtImageBrightness, "0", page.ui.txtImageContrast, "1"},
        {page.ui.txtImageContrast, "200", page.ui.txtImageHue, "128"},
        {page.ui.txtImageHue, "0", page.ui.txtImageBrightness, "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.left->objectName().toStdString());
        c.left->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
        ASSERT_TRUE(c.left->hasFocus());
        host.camera.sent.clear();
        // Assigning a new value empties the recorded waits while the object handed to useSleeper
        // stays the same.
        sleeper = rt::FakeSleeper();
        const std::size_t shown = boxes.Shown().size();
        // A valid value in the other field: if it were checked on the way it would pass and be
        // sent, and the empty sent list below would show it.
        c.clicked->setText("50");
        c.left->setText(c.typed);

        c.clicked->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();

        ASSERT_EQ(boxes.Shown().size(), shown + 1);
        EXPECT_EQ(boxes.Shown().back().prompt, "[str_frmProperty_Msg55]");
        EXPECT_EQ(c.left->text(), c.pulled);
        EXPECT_TRUE(c.left->hasFocus());
        EXPECT_EQ(c.clicked->text(), "50");
        EXPECT_TRUE(host.camera.sent.empty());
        EXPECT_TRUE(sleeper.Waits().empty());
    }
    // Leaving a field as the operator does still checks and sends it.
    page.ui.txtImageHue->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    host.camera.sent.clear();
    page.ui.txtImageHue->setText("70");
    page.ui.txtImageContrast->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    ASSERT_EQ(host.camera.sent.size(), 1u);
    // Hue is the sixth value of the call, after brightness at index 3.
    EXPECT_EQ(host.camera.sent[0][5], 70);
    // Off the fields while the test's sleeper is in place: the dialog's end
    // must not find a field to check.
    dlg.cmdApply->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
}

// A server without wireless has no Wireless tab: the keys that walk through
// the tabs pass over it, from any tab and in either direction.
TEST_F(PropertyDialog, TheHiddenWirelessTabCannotBeReachedByKeyboard)
{
    for (const std::int32_t deviceType : {0, 1 << 29}) {
        SCOPED_TRACE(deviceType);
        host.load = [deviceType](frmProperty& d) { d.Members().DeviceType = deviceType; };
        frmProperty& dlg = Open();
        const bool wireless = deviceType != 0;
        const int wirelessTab = 3;
        ASSERT_EQ(dlg.tab->isTabVisible(wirelessTab), wireless);
        std::vector<std::string> visited;
        // Each key goes where the focus is, as the operator's would.
        const auto press = [&](int key, Qt::KeyboardModifiers modifiers) {
            // Asked again for each key, because changing the tab can move the focus to another
            // widget. The tab control is the fallback when nothing has it.
            QWidget* target = QApplication::focusWidget();
            if (!target)
                target = dlg.tab;
            QKeyEvent down(QEvent::KeyPress, key, modifiers);
            QApplication::sendEvent(target, &down);
            QKeyEvent up(QEvent::KeyRelease, key, modifiers);
            QApplication::sendEvent(target, &up);
            visited.push_back(dlg.tab->SelectedKey());
        };
        // count() includes a hidden tab, so this many presses are enough to pass over all the
        // visible ones.
        const int count = dlg.tab->count();
        dlg.Control("txtSysName")->setFocus();
        for (int k = 0; k < count; ++k)
            press(Qt::Key_Tab, Qt::ControlModifier);
        // Qt reports Tab with Shift as its own key, Key_Backtab, so walking backwards needs that
        // key and not Key_Tab.
        for (int k = 0; k < count; ++k)
            press(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
        // The arrow keys are handled by the tab bar and not by the page, so the focus has to be
        // there first.
        dlg.tab->tabBar()->setFocus();
        for (const int key : {Qt::Key_Right, Qt::Key_Left})
            for (int k = 0; k < count; ++k)
                press(key, Qt::NoModifier);
        const auto wirelessVisits = std::count(visited.begin(), visited.end(), "Wireless");
        // Holds in both passes: a wireless server's tab must be visited, another server's never,
        // so the test cannot pass just because the keys did nothing.
        EXPECT_EQ(wirelessVisits > 0, wireless);
        // Every other tab is reached.
        for (const std::string& key : dlg.tab->Keys()) {
            if (key != "Wireless") {
                EXPECT_NE(std::find(visited.begin(), visited.end(), key), visited.end()) << key;
            }
        }
        kui::Forms::Unload<frmProperty>();
    }
}

// A change made before a sub-dialog opened over the dialog is still to be
// reported when the dialog is active again: only the filling clears the flag.
TEST_F(PropertyDialog, ARecordingChangeOutlivesASubDialog)
{
    // Opening clears RecordingDirty, the edit of the location sets it, and the second activation
    // after the sub-dialog must leave it set.
    frmProperty& dlg = Open();
    EXPECT_FALSE(dlg.Members().RecordingDirty);
    dlg.Control<QLineEdit>("txtSysLocation")->setText("Hall");
    ASSERT_TRUE(dlg.Members().RecordingDirty);
    kui::ScriptedModals modals;
    modals.OnNextModal([](kui::Form& sub) { sub.Hide(); });
    dlg.RecordingPage().ui.ListViewPath->Model().SetSelectedIndex(0);
    dlg.RecordingPage().EditSelectedPath();
    // Sent by hand to stand for the window system's activation once the sub-dialog has closed.
    // FirstActivation is already false by then, so no filling takes place.
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(&dlg, &activate);
    EXPECT_FALSE(dlg.Members().FirstActivation);
    EXPECT_TRUE(dlg.Members().RecordingDirty);
}
