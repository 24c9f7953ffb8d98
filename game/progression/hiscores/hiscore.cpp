/*
 * Runs the high score screen as a state machine over a local table, waiting for categories,
 * waiting for scores, an online table and a failure state. Button presses go through OnMessage and
 * OnButton, which change the state or start requests on the game's hiscore service. Animate, on a
 * timer, polls the service only while a request is outstanding and moves on when a reply comes.
 * Each change ends in UpdateText, which hides every state-dependent child and table row and then
 * shows and fills those the state needs; most changes also call the main script's UpdateButtons.
 * The submit dialog's script reads globals set here, and OnSubmitted restarts the online requests.
 */
#include "game/progression/hiscores/hiscore.h"

#include <filesystem>

#include "core/app/message.h"
#include "core/scripting/script.h"
#include "core/windows/platformlink.h"
#include "core/windows/windowmanager.h"
#include "foundation/log/debuglog.h"
#include "foundation/settings/settings.h"
#include "foundation/text/stringtable.h"
#include "foundation/files/virtualfiles.h"
#include "game/widgets/findchild.h"
#include "game/progression/hiscores/hiscoresubmit.h"
#include "game/global/game.h"
#include "game/saves/savenotice.h"
#include "game/widgets/widgetclass.h"
#include "graphics/text/markup.h"
#include "lua/lua.h"
#include "online/qmhiscores.h"
#include "online/urlescape.h"
#include "widgets/text.h"

namespace {

const char kPrivacyPage[] = "privacy.html";
// Run inside the submit dialog to build its contents.
const char kSubmitScript[] = "scripts/hiscoresubmit.lua";
// Room for a name or a game data text of a row, its end included.
constexpr int kEntryTextSize = 64;
// A name too wide for its text shrinks from this size down to 1.
constexpr int kLargestNameSize = 19;
// How far "leftpanel" moves right when only local tables are shown.
constexpr int kLocalPanelShift = 130;
// A scroll press moves the table this many rows; it stops with at least
// kRowsKeptInView rows shown.
constexpr int kScrollStep = 10;
constexpr int kRowsKeptInView = 5;
// The lines of the two view buttons' labels sit this much closer.
constexpr int kViewLabelPadding = -6;

// Hidden first by every update; the state shows its own again.
const char* const kStateChildren[] = {
    "eligible", "eligibleasterisk", "server",     "error", "info",      "category",           "local",
    "global",   "topplayers",       "congratulations", "dnq", "yourrank", "yourrankglobalinfo", "rankvalue",
    "scrollup", "scrolldown",
};

// Read on every call, so a changed setting takes effect at the next update.
bool LocalOnly() {
    return GetSettingBool(kSettingHiscoreLocal);
}

// The windows of a row, by the kind's name format and the row from 0.
enum { kNameText, kScoreText, kRankText, kMarker };

// Row 0 gives "name1", "score1", "1" and "p1_1".
TString RowName(int kind, int row) {
    static const char* const kFormats[] = {"name%d", "score%d", "%d", "p1_%d"};
    return TString::Format(kFormats[kind], row + 1);
}

// "file://" and the absolute path, each of its parts escaped.
TString FileAddress(const std::filesystem::path& path) {
    // Each part of the absolute path goes through UrlEscape separately, so the separators stay
    // literal.
    TString address = "file://";
    for (const std::filesystem::path& part : std::filesystem::absolute(path).relative_path()) {
        address += "/";
        address += UrlEscape(part.c_str());
    }
    return address;
}

int Wrap(int value, int count) {
    // Stays in 0..count-1 for negative values too: Wrap(-1, 3) = ((-1 % 3) + 3) % 3 = 2. The count
    // must not be 0.
    return ((value % count) + count) % count;
}

}  // namespace

void RunOnMainScript(const char* statement) {
    TWindowManager* manager = TWindowManager::GetInstance();
    // Nothing runs without a window manager or a script.
    if (TScript* script = manager ? manager->GetScript() : nullptr) script->DoLuaString(statement);
}

TString GetLocalString(const char* label, const TString& argument) {
    TPlatformLink* platform = GetPlatformLink();
    const TStringTable* strings = platform ? platform->GetStringTable() : nullptr;
    // Empty without a platform link or a string table.
    return strings ? strings->GetString(label, argument) : TString();
}

TQmHiscores* GetGameHiscores() {
    VGame* game = VGame::Get();
    return game ? game->GetHiscores() : nullptr;
}

TWindow* THiscore::Create() {
    return new THiscore();
}

THiscore::THiscore() {
    mFunctions.Publish("GetState", this, &THiscore::GetState);
    mFunctions.Publish("ScoreAvailable", this, &THiscore::ScoreAvailable);
    mFunctions.Publish("UpdateText", this, &THiscore::UpdateText);
    mFunctions.Publish("LaunchPrivacyPolicy", this, &THiscore::LaunchPrivacyPolicy);
}

THiscore::~THiscore() {
    // An open dialog is told through ForgetOwner that this screen is going away.
    if (mSubmitDialog) mSubmitDialog->ForgetOwner();
}

const char* THiscore::GetClassName() const {
    return "THiscore";
}

bool THiscore::IsA(TWindowClassId id) const {
    return IsClassIdIn(id, {ClassId(), TWindow::ClassId()});
}

bool THiscore::GetScreenRect(TRect* rect) const {
    *rect = TRect(0, 0, 800, 600);
    return true;
}

void THiscore::PostInit(const TWindowStyle& style) {
    TWindow::PostInit(style);
    StartAnimation(kPollPeriod, true, true, false);
    for (int row = 0; row < kRows; ++row) {
        auto* name = FindChildAs<TText>(this, RowName(kNameText, row).c_str());
        // Each name text's line height is kept as its base size, so FitName can restore it before
        // shrinking. A missing text or layout stores 0.
        mNameSizes[row] = name && name->GetLayout() ? name->GetLayout()->GetLineHeight() : 0;
    }
    if (LocalOnly()) {
        if (TWindow* panel = FindChildWindow("leftpanel", -1)) {
            // Only local tables are shown, so the left panel moves right.
            panel->SetPosition(panel->GetRect().left + kLocalPanelShift, panel->GetRect().top);
        }
    }
    UpdateText();
    RunOnMainScript("UpdateButtons();");
    for (const char* label : {"view_text", "viewlocal_text"}) {
        if (auto* text = FindChildAs<TText>(this, label)) text->SetPadding(kViewLabelPadding);
    }
}

// A run that earned nothing is no score to send.
bool THiscore::ScoreAvailable() const {
    TQmHiscores* hiscores = GetGameHiscores();
    int score = 0;
    char data[kEntryTextSize];
    // True only with a service, a user entry at index 0, and a score above 0.
    return hiscores && hiscores->GetUserEntry(0, &score, nullptr, data, sizeof data) && score > 0;
}

bool THiscore::OnMessage(TMessage* message) {
    // Returns false for anything other than a button press, without passing it to a base class.
    if (message->GetType() != TMessage::kButtonPress) return false;
    const TString& name = message->GetName();
    if (name == "submit") {
        OpenSubmitDialog();
        return true;
    }
    // A press OnButton does not act on changes nothing on screen.
    if (!OnButton(name)) return false;
    UpdateText();
    // Scrolling changes only the rows, so the script's buttons are not updated for it.
    if (!(name == "scrollup" || name == "scrolldown")) RunOnMainScript("UpdateButtons();");
    return true;
}

// False for a press the screen does not act on in its state.
bool THiscore::OnButton(const TString& name) {
    // The game mode buttons work only while a table is shown.
    const bool modeChanges = mState == kLocalTable || mState == kOnlineTable;
    if (name == "gamemodeleft" || name == "gamemoderight") {
        if (!modeChanges) return false;
        StepGameMode(name == "gamemoderight" ? 1 : -1);
    } else if (name == "categoryleft" || name == "categoryright") {
        TQmHiscores* hiscores = GetGameHiscores();
        // Without categories, Wrap would divide by zero.
        if (!hiscores || hiscores->GetCategoryCount() == 0) return false;
        StepCategory(name == "categoryright" ? 1 : -1);
    } else if (name == "view") {
        TQmHiscores* hiscores = GetGameHiscores();
        if (!hiscores) return false;
        // Viewing online clears the earlier submit result and starts with the categories; Animate
        // continues from there.
        mSubmitResult = kNotSubmitted;
        mState = kAwaitingCategories;
        hiscores->RequestCategoryInformation();
    } else if (name == "viewlocal") {
        mState = kLocalTable;
    } else if (name == "scrollup" || name == "scrolldown") {
        // Not clamped here; FillTable clamps mFirstRow to the score count.
        mFirstRow += name == "scrolldown" ? kScrollStep : -kScrollStep;
    } else {
        return false;
    }
    return true;
}

void THiscore::StepGameMode(int step) {
    VGame* game = VGame::Get();
    if (!game) return;
    game->SetCurrentGameMode(Wrap(game->GetCurrentGameMode() + step, VGame::kNumGameModes));
    // The online table fetches scores again; the local table is simply redrawn.
    if (mState == kOnlineTable) RequestScores();
    mSubmitResult = kNotSubmitted;
}

void THiscore::StepCategory(int step) {
    // Relies on OnButton having checked for a service with at least one category.
    mCategory = Wrap(mCategory + step, GetGameHiscores()->GetCategoryCount());
    RequestScores();
}

void THiscore::RequestScores() {
    TQmHiscores* hiscores = GetGameHiscores();
    if (!hiscores) return;
    mState = kAwaitingScores;
    hiscores->RequestScores(mCategory);
}

bool THiscore::Animate() {
    TQmHiscores* hiscores = GetGameHiscores();
    // Returns true without polling unless a request is outstanding.
    if (!hiscores || (mState != kAwaitingCategories && mState != kAwaitingScores)) return true;
    char message[kHiscoreErrorTextSize] = "";
    bool ranked = false;
    int outcome = hiscores->PollReply(message, sizeof message, &ranked);
    if (outcome == TQmHiscores::kRequestRunning) return true;
    // Categories have arrived, so the scores for mCategory are requested, and the state stays
    // waiting.
    if (outcome == TQmHiscores::kReplyAccepted && mState == kAwaitingCategories) {
        RequestScores();
        return true;
    }
    if (outcome == TQmHiscores::kReplyAccepted) {
        mState = kOnlineTable;
    } else {
        // Any reply other than an accepted one is a failure, shown with the service's message.
        mErrorText = message;
        mState = kFailed;
    }
    UpdateText();
    RunOnMainScript("UpdateButtons();");
    // The whole screen is invalidated so the new state is redrawn.
    if (TWindowManager* manager = TWindowManager::GetInstance()) manager->Invalidate();
    return true;
}

void THiscore::OnSubmitted(bool qualified) {
    mSubmitResult = qualified ? kQualified : kNotQualified;
    if (TQmHiscores* hiscores = GetGameHiscores()) {
        // Refetches categories and then scores, so the online table shows next to the result.
        mState = kAwaitingCategories;
        hiscores->RequestCategoryInformation();
    }
    UpdateText();
    RunOnMainScript("UpdateButtons();");
}

void THiscore::ForgetSubmitDialog(const THiscoreSubmit* dialog) {
    // Clears the pointer only when it is this dialog, so a stale call cannot drop a newer one.
    if (mSubmitDialog == dialog) mSubmitDialog = nullptr;
}

void THiscore::OpenSubmitDialog() {
    TWindowManager* manager = TWindowManager::GetInstance();
    // Only one submit dialog is open at a time.
    if (!manager || mSubmitDialog) return;
    mSubmitDialog = new THiscoreSubmit(this);
    // The globals must exist before the dialog's script runs.
    SetScriptVariables();
    manager->PushModal(mSubmitDialog);
    manager->RunWindowScript(mSubmitDialog, kSubmitScript);
    // A dialog file that is missing or fails to compile leaves nothing to
    // close the dialog with.
    if (mSubmitDialog->GetChildren().empty()) {
        DebugLog("THiscore: %s built no dialog", kSubmitScript);
        // The dialog is popped by its id.
        manager->PopModal(mSubmitDialog->GetIdString());
        return;
    }
    mSubmitDialog->FitToChildren();
    RunOnMainScript("SwitchModes(false)");
}

// The values travel as Lua values: a name holding quotes stays a name.
void THiscore::SetScriptVariables() const {
    TWindowManager* manager = TWindowManager::GetInstance();
    TScript* script = manager ? manager->GetScript() : nullptr;
    TQmHiscores* hiscores = GetGameHiscores();
    if (!script || !hiscores) return;
    VGame* game = VGame::Get();
    TString account;
    TString password;
    // The saved account and password are passed on only when the login is remembered; otherwise
    // empty strings go out.
    bool remember = hiscores->GetSavedLogin(&account, &password);
    int score = 0;
    char data[kEntryTextSize];
    // Without a user entry the eligible score is 0.
    if (!hiscores->GetUserEntry(0, &score, nullptr, data, sizeof data)) score = 0;
    script->SetGlobal("gNameEdit", game ? game->GetCurrentUserName() : TString());
    script->SetGlobal("gAccountEdit", remember ? account : TString());
    script->SetGlobal("gPassEdit", remember ? password : TString());
    lua_State* L = script->GetState();
    // Sets the globals gRemember and gEligibleScore through the Lua stack: key, value, and then a
    // store into the globals table.
    lua_pushstring(L, "gRemember");
    lua_pushboolean(L, remember);
    lua_settable(L, LUA_GLOBALSINDEX);
    lua_pushstring(L, "gEligibleScore");
    lua_pushnumber(L, score);
    lua_settable(L, LUA_GLOBALSINDEX);
}

void THiscore::LaunchPrivacyPolicy() {
    TString path = ResolvePath(kPrivacyPage, true);
    // An unresolved path, or one that is not a regular file, is logged and nothing opens.
    if (path.Length() == 0 || !std::filesystem::is_regular_file(path.c_str())) {
        DebugLog("THiscore: no page %s to open", kPrivacyPage);
        return;
    }
    const TString address = FileAddress(path.c_str());
    VGame* game = VGame::Get();
    // If the game fails to launch the page, the notice shows the address instead.
    if (game && !game->LaunchURL(address)) NoticeNoBrowser(address);
}

void THiscore::UpdateText() {
    for (int row = 0; row < kRows; ++row) {
        // Every row is hidden first; FillTable shows only the rows it fills.
        for (int kind : {kNameText, kScoreText, kRankText, kMarker}) Show(RowName(kind, row).c_str(), false);
    }
    for (const char* name : kStateChildren) Show(name, false);

    VGame* game = VGame::Get();
    int mode = game ? game->GetCurrentGameMode() : -1;
    TString title;
    if (mode >= 0 && mode < VGame::kNumGameModes) {
        TString label = TString::Format("scores_gamemode%d", mode + 1);
        // Mode 0 reads the string "scores_gamemode1"; a mode out of range leaves the title empty.
        title = TString::Format("<outline color='000000' size='1'>%s</outline>", GetLocalString(label.c_str()).c_str());
    }
    SetText("gamemode", title);

    // The large right panel goes with the local table and the small one with every other state,
    // both only when online tables are allowed.
    Show("rightpanel", !LocalOnly() && mState == kLocalTable);
    Show("rightpanelsmall", !LocalOnly() && mState != kLocalTable);
    if (mState == kLocalTable || mState == kOnlineTable) FillTable();
    if (mState == kLocalTable) {
        bool eligible = ScoreAvailable();
        Show("eligible", eligible);
        Show("eligibleasterisk", eligible);
        Show("info", true);
    }
    if (mState == kOnlineTable) ShowOnlineTexts();
    if (mState == kAwaitingCategories || mState == kAwaitingScores) Show("server", true);
    if (mState == kFailed) {
        Show("error", true);
        SetText("error", EscapeMarkup(mErrorText));
    }
    if (LocalOnly()) {
        // In local-only mode these stay hidden, even after the local table state showed them
        // above.
        for (const char* name : {"info", "eligible", "eligibleasterisk"}) Show(name, false);
    }
}

void THiscore::ShowOnlineTexts() {
    TQmHiscores* hiscores = GetGameHiscores();
    if (!hiscores) return;
    Show("category", true);
    char category[kEntryTextSize];
    if (hiscores->GetCategoryName(mCategory, category, sizeof category)) SetText("category", EscapeMarkup(category));
    Show("yourrankglobalinfo", true);
    // A submit result replaces the general global info with its own message.
    if (mSubmitResult != kNotSubmitted) {
        Show(mSubmitResult == kQualified ? "congratulations" : "dnq", true);
        Show("yourrankglobalinfo", false);
    }
    int rank = 0;
    char data[kEntryTextSize];
    // User entry 1 holds the online rank, which replaces the info text as well.
    if (hiscores->GetUserEntry(1, nullptr, &rank, data, sizeof data)) {
        Show("yourrank", true);
        SetText("yourrank", GetLocalString("scores_yourrank", TString::Format("%d", rank)));
        Show("yourrankglobalinfo", false);
    }
}

void THiscore::FillTable() {
    TQmHiscores* hiscores = GetGameHiscores();
    if (!hiscores) return;
    const bool local = mState == kLocalTable;
    const int count = hiscores->GetScoreCount(local);
    if (local) {
        Show("local", !LocalOnly());
        Show("topplayers", LocalOnly());
        // The local table always starts at its first row and has no scrolling.
        mFirstRow = 0;
    } else {
        Show("global", !LocalOnly());
        // Keeps at least five rows in view. With a count of 30, 40 becomes 25; with a count of 3,
        // -2 is raised to 0.
        if (mFirstRow > count - kRowsKeptInView) mFirstRow = count - kRowsKeptInView;
        if (mFirstRow < 0) mFirstRow = 0;
        Show("scrollup", mFirstRow > 0);
        // Shown while scores remain below the last visible row.
        Show("scrolldown", mFirstRow + kRows < count);
    }
    // Fills at most kRows rows and stops at the end of the scores.
    for (int row = 0; row < kRows && mFirstRow + row < count; ++row) FillRow(row, local);
}

// The marker flags a local score not yet submitted.
void THiscore::FillRow(int row, bool local) {
    int rank = 0;
    int score = 0;
    bool submitted = false;
    char name[kEntryTextSize];
    char data[kEntryTextSize];
    TQmHiscores* hiscores = GetGameHiscores();
    // A row whose entry cannot be read stays hidden.
    if (!hiscores->GetScoreEntry(local, mFirstRow + row, &rank, name, sizeof name, &submitted, &score, data,
                                 sizeof data)) {
        return;
    }
    Show(RowName(kNameText, row).c_str(), true);
    SetText(RowName(kNameText, row).c_str(), EscapeMarkup(name));
    FitName(row);
    Show(RowName(kScoreText, row).c_str(), true);
    SetText(RowName(kScoreText, row).c_str(), TString::Format("%d", score));
    Show(RowName(kRankText, row).c_str(), true);
    SetText(RowName(kRankText, row).c_str(), TString::Format("%d.", rank));
    const bool anonymous = LocalOnly() || GetSettingBool(kSettingHiscoreAnon);
    // The marker appears only for a local, unsubmitted score when submission is not anonymous or
    // local-only.
    if (local && !submitted && !anonymous) Show(RowName(kMarker, row).c_str(), true);
}

// Too wide or too tall for the window: one size smaller. A text that fits
// may start a pixel left of its window, where the first glyph's pen stands
// before its ink; a text that does not fit is wider than the window.
void THiscore::FitName(int row) {
    auto* text = FindChildAs<TText>(this, RowName(kNameText, row).c_str());
    if (!text || !text->GetLayout()) return;
    // Restores the base size first, so a name shrunk for an earlier row's text can grow back.
    if (mNameSizes[row] > 0) text->SetFontSize(mNameSizes[row]);
    auto fits = [text] {
        TRect extent = text->GetTextExtents();
        return extent.right - extent.left <= text->GetWidth() && extent.bottom - extent.top <= text->GetHeight();
    };
    // Checks the current size, then tries 19, 18 and so on down to 1, stopping at the first size
    // that fits. A name that fits at its base size keeps it.
    for (int size = kLargestNameSize; size >= 1 && !fits(); --size) text->SetFontSize(size);
}

void ShowChild(TWindow* window, const char* name, bool shown) {
    TWindow* child = window->FindChildWindow(name, -1);
    if (!child) return;
    // Clears only the visible bit and keeps the child's other flags.
    uint32_t state = child->GetFlags() & ~static_cast<uint32_t>(TWindow::kVisible);
    child->SetFlags(shown ? state | TWindow::kVisible : state);
}

