/*
 * The dialog's script calls SubmitToServer, which starts a request on the game's hiscore client
 * and, once one is running, polls it from Animate every THiscore::kPollPeriod ms. A finished
 * request hands the ranked flag to the owning screen and pops the dialog. A failed or unstarted
 * one shows an error and puts the dialog back to editing, so the player can try again. The
 * destructor unhooks the dialog from its owner.
 */
#include "game/progression/hiscores/hiscoresubmit.h"

#include "core/app/message.h"
#include "core/windows/windowmanager.h"
#include "game/widgets/findchild.h"
#include "game/progression/hiscores/hiscore.h"
#include "game/widgets/widgetclass.h"
#include "graphics/text/markup.h"
#include "online/qmhiscores.h"
#include "widgets/text.h"

namespace {

constexpr int kDataSize = 64;

}  // namespace

TWindow* THiscoreSubmit::Create() {
    return new THiscoreSubmit();
}

THiscoreSubmit::THiscoreSubmit(THiscore* owner) : mOwner(owner) {
    mFunctions.Publish("SubmitToServer", this, &THiscoreSubmit::SubmitToServer);
    mFunctions.Publish("InitUserScore", this, &THiscoreSubmit::InitUserScore);
}

THiscoreSubmit::~THiscoreSubmit() {
    // Without this the owner would keep a pointer to a destroyed dialog.
    if (mOwner) mOwner->ForgetSubmitDialog(this);
}

const char* THiscoreSubmit::GetClassName() const {
    return "THiscoreSubmit";
}

bool THiscoreSubmit::IsA(TWindowClassId id) const {
    return id == ClassId() || TModalWindow::IsA(id);
}

bool THiscoreSubmit::OnMessage(TMessage* message) {
    if (message->GetType() == TMessage::kTextEditChanged) {
        // Either field is enough: an empty name with an account of "x" still shows the button, and
        // a missing edit counts as empty.
        Show("submittoserver", TextOf("nameedit").Length() > 0 || TextOf("accountedit").Length() > 0);
    }
    return TModalWindow::OnMessage(message);
}

void THiscoreSubmit::SubmitToServer(TString name, TString account, TString password, bool remember) {
    mName = name;
    mAccount = account;
    mPassword = password;
    mRemember = remember;
    mState = kSubmitting;
    TQmHiscores* hiscores = GetGameHiscores();
    bool started = false;
    // A given account wins over the name and carries the password and remember flag. A name alone
    // is sent with no password and remember false. Without a hiscore client, started stays false.
    if (hiscores && account.Length() > 0) {
        started = hiscores->SubmitScore(account.c_str(), password.c_str(), remember);
    } else if (hiscores) {
        started = hiscores->SubmitScore(name.c_str(), "", false);
    }
    // Runs whether or not the request started.
    RunOnMainScript("SwitchModes(true)");
    // Without a score to send no request runs: the poll would read the
    // outcome of an older one.
    if (!started) {
        ShowError(GetLocalString("scores_nothingtosubmit"));
        return;
    }
    StartAnimation(THiscore::kPollPeriod, true, true, false);
}

void THiscoreSubmit::InitUserScore() {
    TQmHiscores* hiscores = GetGameHiscores();
    int score = 0;
    char data[kDataSize];
    // A missing client or a failed read shows 0.
    if (!hiscores || !hiscores->GetUserEntry(0, &score, nullptr, data, sizeof data)) score = 0;
    SetChildText(this, "eligiblescore", TString::Format("%d", score));
}

bool THiscoreSubmit::Animate() {
    TQmHiscores* hiscores = GetGameHiscores();
    if (!hiscores || mState != kSubmitting) return false;
    char message[kHiscoreErrorTextSize] = "";
    bool ranked = false;
    int outcome = hiscores->PollReply(message, sizeof message, &ranked);
    // True only while the request runs; each other outcome returns false.
    if (outcome == TQmHiscores::kRequestRunning) return true;
    if (outcome == TQmHiscores::kRequestFailed) {
        ShowError(message);
        return false;
    }
    // The owner hears the result before the dialog is popped by its id.
    if (mOwner) mOwner->OnSubmitted(ranked);
    if (TWindowManager* manager = TWindowManager::GetInstance()) manager->PopModal(GetIdString());
    return false;
}

// The player may try again.
void THiscoreSubmit::ShowError(const TString& message) {
    // Back in kEditing, IsSubmitting turns false and Animate does nothing until the next
    // submission.
    mState = kEditing;
    Show("submiterror", true);
    // Escaped so the client's message shows as plain text and is not read as markup.
    SetChildText(this, "submiterror", EscapeMarkup(message));
    Show("submitconnect", false);
    Show("submiterrorok", true);
}

void THiscoreSubmit::Show(const char* name, bool shown) {
    ShowChild(this, name, shown);
}

TString THiscoreSubmit::TextOf(const char* name) {
    auto* text = FindChildAs<TText>(this, name);
    return text ? text->GetText() : TString();
}
