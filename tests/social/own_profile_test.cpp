// Editing the own profile: the nickname's limit and its debounced availability check, the confirmation and
// what each answer of the change leaves, the pictures' sheets, the size check, a removal and the avatar import.
#include "social/profile/own_profile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/creator/builders/toolbar.h"
#include "core/creator/event_bus.h"
#include "core/creator/scene_stack.h"
#include "core/globals.h"
#include "engine/paths.h"
#include "engine/runtime.h"
#include "engine/services/files.h"
#include "engine/services/native.h"
#include "social/profile/profile.h"
#include "support/app_fixture.h"
#include "ui/menu/left_menu.h"
#include "ui/menu/menu.h"
#include "ui/openGLTextfield.h"
#include "ui/scene_registry.h"
#include "ui/sceneward.h"

namespace {

using engine::Json;

// Opened in binary mode so that the bytes of a picture arrive unchanged. A file that can't be
// opened gives an empty string, not an error.
std::string bytesOf(const std::string& file) {
  std::ifstream in(engine::sourceDir() + "/assets/" + file, std::ios::binary);
  std::stringstream buf;
  buf << in.rdbuf();
  return buf.str();
}

// `n` counts pieces, not bytes: 31 copies of a two-byte letter make 62 bytes.
std::string repeat(const std::string& piece, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += piece;
  return s;
}

class OwnProfile : public test::AppTest {
 protected:
  // Everything the scene reads is set before it opens: the menu and toolbar state is reset, the
  // globals name the signed-in player, and the scene stack is restored before the new properties
  // go in.
  OwnProfile() {
    menu::resetMenuFrame();
    creator::resetToolbarGesture();
    auto& g = core::globals();
    g.gamecenter = true;
    g.udid = "G:1001";
    g.userid = 1001;
    g.nickname = "DevPlayer";
    g.isGoogleResize = false;
    creator::sceneStack::restore();
    profile::registerProfileScene();
    sceneward::registerScene("home", [](const Json&) { return engine::ObjectPtr(engine::newGroup()); });
    creator::addRuntimeListener("checkedNickname",
                                [this](Json& e) { checked.push_back(engine::json::text(e, "text")); });
    // These properties name the same player as the globals above, which is what makes the opened
    // profile the player's own and therefore editable.
    creator::sceneStack::insert({{"fetchUdid", "G:1001"}, {"fetchNick", "DevPlayer"}, {"fetchUserid", 1001}});
    sceneward::changeScene(profile::kProfileScene);
    h.advance(100);
  }
  // Menu, toolbar and scene stack outlive the test, so they are reset here as well as in the
  // constructor.
  ~OwnProfile() override {
    menu::resetMenuFrame();
    creator::resetToolbarGesture();
    creator::sceneStack::restore();
  }

  openGLTextfield::TextField& field() {
    auto f = std::dynamic_pointer_cast<openGLTextfield::TextField>(h.byId("profileNickname"));
    EXPECT_TRUE(f);
    return *f;
  }
  // The native field that has the keyboard, or null when none is open. Tests use it both to type
  // and to tell whether the nickname is being edited.
  engine::FieldPtr native_() { return native().keyboardFocus(); }

  // "Change nickname" of the settings sheet, the pre-check answered `answer`.
  void startChange(const std::string& answer = "Success") {
    h.tap(h.byId("profileSettings"));
    h.advance(300);
    h.tap("Change nickname");
    h.advance(300);
    // `this->` is needed because the parameter `answer` hides the method of that name. With
    // "Success" the nickname field opens; the 20 ms that follow give it time to do so.
    this->answer("checkIfCanChangeUsername", answer);
    h.advance(20);
  }
  // Replaces the open field's text in one edit, as a paste would.
  void typeAll(const std::string& text) {
    // A fatal assertion needs a function that returns void, and it leaves only this helper: the
    // calling test carries on after it.
    ASSERT_TRUE(native_()) << "the field is open";
    native_()->setText("");
    native().typeText(text);
    h.advance(10);
  }
  // Types a name, lets its check answer `availability` and closes the field with the return key.
  void typeChecked(const std::string& text, const std::string& availability) {
    // The 600 ms outlast the half-second wait before a check, so there is a request to answer. The
    // answer comes before the return key, so closing the field can act on a finished check.
    typeAll(text);
    h.advance(600);
    answer("checkIfUsernameIsAvailable", availability);
    native().pressReturn();
    h.advance(50);
  }
  // An empty string means that no mark is shown.
  std::string mark() {
    auto image = std::dynamic_pointer_cast<engine::Image>(h.byId("ownNicknameMark"));
    return image ? image->file : "";
  }
  // `index` counts buttons from 1. Gives false when no alert has this title, so a test can assert
  // on the result.
  bool clickAlert(const std::string& title, int index) {
    auto* a = alertTitled(title);
    return a && native().clickAlert(a->id, index);
  }
  // Finds a waiting download by part of its address and answers it. Status 200 always delivers the
  // same bundled picture, whatever the address names; any other status has an empty body. The
  // frame lets the result reach the screen.
  void completeDownload(const std::string& part, int status) {
    auto* c = http().pendingWithUrl(part);
    ASSERT_TRUE(c) << "no download " << part;
    http().complete(c->id, status, status == 200 ? bytesOf("missingAvatar.png") : "");
    h.frames(1);
  }
  // Taps a picture and waits for its sheet.
  void openSheet(const std::string& id) {
    h.tap(h.byId(id));
    h.advance(300);
  }
  // The banner's own area, clear of the avatar.
  void tapBanner() {
    const auto& g = core::globals();
    h.tap(20, g.statusBarHeight + g.toolbarHeight + 10);
    h.advance(300);
  }
  void choose(const std::string& option) {
    h.tap(option);
    h.advance(300);
  }
  // Pictures are kept in the folder named by the environment variable; without it the bare file
  // name is used. Only the taking of the picture is checked, not what it shows.
  void shot(const std::string& name) {
    const char* keep = std::getenv("ZONDREL_SCREENSHOTS");
    EXPECT_NE(h.screenshot(keep ? std::string(keep) + "/" + name : name), "");
  }

  // The names carried by "checkedNickname" events, in order. It stays empty when an outdated
  // answer is ignored.
  std::vector<std::string> checked;
};

struct LimitCase {
  std::string typed;
  std::string kept;  // what the field keeps, is checked and the confirmation names
};

class NicknameLimit : public OwnProfile, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(NicknameLimit, TheFieldKeepsAndChecksTheSameText) {
  const auto& p = GetParam();
  startChange();
  typeAll(p.typed);
  // The limit cuts the text in the native field itself, so the player sees the same name that is
  // checked and confirmed below.
  EXPECT_EQ(native_()->text(), p.kept);
  h.advance(600);
  auto sent = requests("checkIfUsernameIsAvailable");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].second["nickname"], p.kept);
  answer("checkIfUsernameIsAvailable", "Available");
  EXPECT_EQ(mark(), "changeUsernameCheckMark.png");
  native().pressReturn();
  h.advance(50);
  // `size()` counts bytes, so this holds for the names of thirty plain letters and not for the
  // accented one, which has 60 bytes.
  if (p.kept.size() == 30) shot("own_profile_long_name.png");
  auto* confirm = alertTitled("Change username?");
  ASSERT_TRUE(confirm);
  EXPECT_EQ(confirm->message, "Change your username to " + p.kept +
                                  "?\n\nRemember that you can only change your username once every 48 hours.");
}

// The lengths lie just below, at and just above the limit of thirty characters: 29 and 30 are kept
// whole and 31 loses its last letter.
INSTANTIATE_TEST_SUITE_P(Lengths, NicknameLimit,
                         ::testing::Values(LimitCase{repeat("a", 29), repeat("a", 29)},
                                           LimitCase{repeat("b", 30), repeat("b", 30)},
                                           LimitCase{repeat("c", 31), repeat("c", 30)},
                                           // characters, not bytes: thirty-one two-byte letters keep thirty
                                           LimitCase{repeat("\xC3\xA9", 31), repeat("\xC3\xA9", 30)}));

TEST_F(OwnProfile, TypingWithinHalfASecondSendsOneCheckAndOnlyTheLatestAnswerCounts) {
  startChange();
  ASSERT_TRUE(native_());
  native_()->setText("");
  // Each letter restarts the half-second wait. After the loop 900 ms have passed since the first
  // letter but only 300 since the last, so nothing has been sent; 250 more bring the last wait to
  // 550 ms and one check goes out with the whole name.
  for (const char* letter : {"N", "e", "o"}) {
    native().typeText(letter);
    h.advance(300);
  }
  EXPECT_TRUE(requests("checkIfUsernameIsAvailable").empty()) << "300 ms after the last letter";
  EXPECT_TRUE(h.byId("ownNicknameSpinner"));
  h.advance(250);
  auto sent = requests("checkIfUsernameIsAvailable");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].second["nickname"], "Neo");

  // A later edit is checked while the first answer is still on its way.
  native().typeText("n");
  h.advance(600);
  ASSERT_EQ(requests("checkIfUsernameIsAvailable").size(), 2u);
  // Answers reach the requests in the order they were sent, so this one belongs to a name that is
  // no longer in the field. It must set no mark, raise no event and leave the spinner running.
  answer("checkIfUsernameIsAvailable", "Taken");  // the answer for "Neo"
  EXPECT_EQ(mark(), "");
  EXPECT_TRUE(checked.empty());
  EXPECT_TRUE(h.byId("ownNicknameSpinner")) << "still waiting for the latest";
  answer("checkIfUsernameIsAvailable", "Taken");
  EXPECT_EQ(mark(), "changeUsernameInUse.png");
  EXPECT_FALSE(h.byId("ownNicknameSpinner"));
  EXPECT_EQ(checked, std::vector<std::string>{"Neon"});
  EXPECT_TRUE(native_()) << "an answer while typing only shows its mark";

  // Closing on a taken name says so and opens the field again.
  native().pressReturn();
  h.advance(50);
  shot("own_profile_taken.png");
  ASSERT_TRUE(clickAlert("Username in use", 1));
  h.advance(20);
  EXPECT_TRUE(native_());
}

TEST_F(OwnProfile, TheMarkStandsRightOfTheTextWhileTypingAndAfter) {
  startChange();
  typeAll("DevPlayerZed");
  h.advance(600);
  answer("checkIfUsernameIsAvailable", "Available");
  ASSERT_EQ(mark(), "changeUsernameCheckMark.png");
  // While typing the text on show is the native field's, centred in the field's own box.
  auto nf = native_();
  ASSERT_TRUE(nf);
  engine::TextOptions t;
  t.text = nf->text();
  t.font = nf->font;
  t.fontSize = nf->size;
  // A throwaway text with the field's words, font and size gives the width of the typed text; it
  // is removed again once measured.
  auto probe = engine::newText(t);
  // The simulated Android field keeps its text 8.5 in from its left edge and 1.5 from its right.
  const float textEnd = nf->x + 3.5f + probe->width() / 2;
  probe->removeSelf();
  engine::Bounds m = test::Harness::bounds(h.byId("ownNicknameMark"));
  EXPECT_NEAR(m.xMin, textEnd + 5, 1) << "the mark 5 units right of the typed text";
  EXPECT_NEAR((m.yMin + m.yMax) / 2, nf->y, 1);

  // Once the field closes, it follows the label, which shows the same text.
  native().pressReturn();
  h.advance(50);
  auto label = field().fakeLabel.text;
  ASSERT_TRUE(label);
  engine::Bounds shown = test::Harness::bounds(h.byId("ownNicknameMark"));
  const float labelMiddle = (test::Harness::bounds(label).xMin + test::Harness::bounds(label).xMax) / 2;
  // The label's text width is taken before scaling, so it is multiplied by `xScale`; half of it
  // from the label's middle is the right edge that the mark must clear.
  EXPECT_GT(shown.xMin, labelMiddle + field().getFakeLabelTextWidth() * label->xScale / 2);
}

TEST_F(OwnProfile, ClosingBeforeTheAnswerLetsTheAnswerAskForConfirmation) {
  startChange();
  typeAll("Neo");
  // The field closes about 10 ms after the edit, long before the check is sent. The check must
  // still go out, and its answer then has to raise the confirmation that closing could not.
  native().pressReturn();
  h.advance(50);
  EXPECT_FALSE(native_());
  h.advance(600);
  EXPECT_TRUE(alertTitles().empty()) << "nothing to decide while the check is pending";
  answer("checkIfUsernameIsAvailable", "Available");
  EXPECT_TRUE(alertTitled("Change username?"));
  shot("own_profile_available.png");
}

TEST_F(OwnProfile, TheCurrentNameOrAnEmptyFieldAsksNothing) {
  startChange();
  // The name the player already has needs no check, so neither a request nor a spinner appears.
  typeAll("DevPlayer");
  h.advance(600);
  EXPECT_TRUE(requests("checkIfUsernameIsAvailable").empty());
  EXPECT_FALSE(h.byId("ownNicknameSpinner"));
  native().pressReturn();
  h.advance(50);
  EXPECT_TRUE(alertTitles().empty());
  EXPECT_TRUE(field().bg.options.isTextfieldActivated) << "an unchanged name leaves the field openable";

  // Works without the settings sheet and its pre-check because the unchanged name left the field
  // open to taps.
  h.tap(h.byId("profileNickname"));
  h.advance(20);
  // Spaces alone count as an empty name: nothing is checked, the label returns to the current
  // nickname, and this time the field no longer opens on a tap.
  typeAll("   ");
  h.advance(600);
  EXPECT_TRUE(requests("checkIfUsernameIsAvailable").empty());
  native().pressReturn();
  h.advance(50);
  EXPECT_TRUE(alertTitles().empty());
  EXPECT_EQ(field().fakeLabel.label, "DevPlayer");
  EXPECT_TRUE(h.has("DEVPLAYER"));
  EXPECT_FALSE(field().bg.options.isTextfieldActivated);
}

// Any refusal here comes before editing: the native field never opens, and the activity indicator
// shown for the pre-check must be gone.
TEST_F(OwnProfile, ThePreCheckCanRefuse) {
  startChange("Cant update");
  EXPECT_TRUE(alertTitled("Can not update"));
  EXPECT_FALSE(native_());
  EXPECT_FALSE(engine::native().activityIndicator());
}

// One way through the confirmation. With button 1 no change is sent, so `answer` stays unused.
struct ConfirmCase {
  int button;          // of the confirmation: 1 "Cancel", 2 "Update"
  std::string answer;  // of updateNickname
  std::string alert;   // shown after it, "" for none
  std::string shown;   // the field's text once the alert is closed
  // The picture expected beside the name at the end, "" for none.
  std::string mark;
};

class Confirmation : public OwnProfile, public ::testing::WithParamInterface<ConfirmCase> {};

TEST_P(Confirmation, EachAnswerLeavesTheNameItNames) {
  const auto& p = GetParam();
  startChange();
  typeChecked("Neo", "Available");
  ASSERT_TRUE(clickAlert("Change username?", p.button));
  h.advance(20);
  if (p.button == 2) {
    auto sent = requests("updateNickname");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].second["newNickname"], "Neo");
    EXPECT_TRUE(engine::native().activityIndicator());
    answer("updateNickname", p.answer);
    EXPECT_FALSE(engine::native().activityIndicator());
  } else {
    EXPECT_TRUE(requests("updateNickname").empty());
  }
  // The last title is the newest alert, the one raised by the answer; with no alerts at all the
  // expected text is empty.
  EXPECT_EQ(alertTitles().empty() ? "" : alertTitles().back(), p.alert);
  if (!p.alert.empty()) {
    ASSERT_TRUE(clickAlert(p.alert, 1));
  }
  h.advance(20);
  EXPECT_EQ(field().fakeLabel.label, p.shown);
  EXPECT_EQ(mark(), p.mark);
  EXPECT_FALSE(field().bg.options.isTextfieldActivated) << "either button closes the field for taps";
  // Only "Update" answered by "Success" renames the player, and then the global nickname and the
  // scene's `fetchNick` must change together.
  const bool changed = p.button == 2 && p.answer == "Success";
  EXPECT_EQ(core::globals().nickname, changed ? "Neo" : "DevPlayer");
  EXPECT_EQ(engine::json::text(creator::getSceneProperties(), "fetchNick"), changed ? "Neo" : "DevPlayer");
  // The title follows the field, not the account: after "Profanity" it reads NEO while the global
  // nickname is still DevPlayer.
  EXPECT_TRUE(h.has(p.shown == "Neo" ? "NEO" : "DEVPLAYER")) << "the toolbar title";
}

// "Taken" and "Cant update" put the old name back and remove the mark. "Profanity" and "Empty"
// leave the typed name and its check mark standing, though the account keeps its old name.
INSTANTIATE_TEST_SUITE_P(
    Answers, Confirmation,
    ::testing::Values(ConfirmCase{1, "", "", "DevPlayer", ""}, ConfirmCase{2, "Success", "", "Neo", ""},
                      ConfirmCase{2, "Taken", "Username in use", "DevPlayer", ""},
                      ConfirmCase{2, "Cant update", "Can not update", "DevPlayer", ""},
                      ConfirmCase{2, "Profanity", "Profanity", "Neo", "changeUsernameCheckMark.png"},
                      ConfirmCase{2, "Empty", "Missing username", "Neo", "changeUsernameCheckMark.png"}));

// Cancelling put the old name back, so the reopened field holds the current nickname. The earlier
// "Available" for "Neo" must not raise the confirmation again.
TEST_F(OwnProfile, AfterCancelReopeningWithoutTypingAsksNothing) {
  startChange();
  typeChecked("Neo", "Available");
  ASSERT_TRUE(clickAlert("Change username?", 1));
  h.advance(20);
  startChange();
  ASSERT_TRUE(native_());
  native().pressReturn();
  h.advance(50);
  EXPECT_TRUE(alertTitles().empty());
}

TEST_F(OwnProfile, TheAvatarSheetOffersRemovalOnlyForAShownPicture) {
  // Both addresses of the avatar are answered with 404, so the slot has no picture that could be
  // removed.
  completeDownload("avatars/1001/1001-upload.jpg", 404);
  completeDownload("avatars/1001/1001.jpg", 404);
  openSheet("profileAvatar");
  EXPECT_TRUE(h.has("Change avatar"));
  EXPECT_TRUE(h.has("Import Brindlewick avatar"));
  EXPECT_FALSE(h.has("Remove current avatar"));
  choose("Cancel");

  // The banner is still loading: its tap opens nothing.
  tapBanner();
  EXPECT_FALSE(h.has("Change profile picture"));
}

TEST_F(OwnProfile, RemovingTheAvatarReloadsItAndRenewsTheMenuPicture) {
  completeDownload("avatars/1001/1001-upload.jpg", 200);
  auto& g = core::globals();
  const int version = g.menuAvatarVersion;
  // The file name and the version are read before the removal, so the checks below compare with
  // the picture the menu had until then.
  const std::string menuFile = menu::leftMenuAvatarFile();
  { std::ofstream(*engine::files::checkedPath(menuFile, engine::BaseDir::Temporary)) << "old"; }
  int menuUpdates = 0;
  creator::addRuntimeListener("updateMenuAvatar", [&](Json&) { ++menuUpdates; });

  openSheet("profileAvatar");
  choose("Remove current avatar");
  auto sent = requests("deleteAvatar");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].second["userid"], 1001);
  // "Deleted" is the word that counts as success; the artwork test sends another one.
  answer("deleteAvatar", "Deleted");
  auto* done = alertTitled("Success!");
  ASSERT_TRUE(done);
  EXPECT_EQ(done->message, "Your avatar has been removed.");
  EXPECT_EQ(g.menuAvatarVersion, version + 1);
  EXPECT_FALSE(engine::files::exists(menuFile, engine::BaseDir::Temporary));
  EXPECT_GE(menuUpdates, 1);
  EXPECT_TRUE(http().pendingWithUrl("avatars/1001/1001-upload.jpg")) << "the slot downloads again";
  EXPECT_FALSE(engine::native().activityIndicator());
}

TEST_F(OwnProfile, AnotherWordKeepsTheArtwork) {
  // The profile's answer has to say that there is an artwork before its download can be completed
  // and its sheet opened.
  answer("getProfileInfo", {{"status", "online"}, {"artwork", 1}, {"friends", 0}, {"favorited", 0}});
  completeDownload("artworks/1001/1001-upload.jpg", 200);
  core::globals().artwork = 1;
  openSheet("profileArtwork");
  choose("Remove current artwork");
  // Any other word leaves the picture and the global flag as they were and shows no alert, but the
  // activity indicator still has to go.
  answer("deleteArtwork", "Nope");
  EXPECT_TRUE(alertTitles().empty());
  EXPECT_EQ(core::globals().artwork, 1);
  EXPECT_TRUE(h.byId("profileArtwork"));
  EXPECT_FALSE(engine::native().activityIndicator());
}

TEST_F(OwnProfile, APickOverTheLimitIsDeletedAndAPickWithinItIsFramed) {
  completeDownload("profilepictures/1001/1001-upload.jpg", 404);
  completeDownload("profilepictures/1001/1001.jpg", 404);
  auto& g = core::globals();
  // This is 1,572,864 bytes, or 1.5MB as the alert writes it. The pick of 2,097,152 bytes below is
  // over it.
  g.imageSizeLimit = 1024 * 1024 * 3 / 2;
  tapBanner();
  EXPECT_TRUE(h.has("Change profile picture"));
  EXPECT_FALSE(h.has("Remove current profile picture"));
  choose("Choose from album");
  ASSERT_EQ(native().photoPicks().size(), 1u);
  EXPECT_EQ(native().photoPicks()[0].dest.filename, "ppu1-upload.jpg");
  ASSERT_TRUE(native().supplyPhoto(std::string(1024 * 1024 * 2, 'x')));
  h.frames(1);
  auto* tooBig = alertTitled("File too big");
  ASSERT_TRUE(tooBig);
  EXPECT_EQ(tooBig->message, "The maximum image size is 1.5MB. Try shrinking the image a little and try again.");
  EXPECT_FALSE(engine::files::exists("ppu1-upload.jpg", engine::BaseDir::Temporary));
  // A rejected pick doesn't use up its number: the file was named with 1 and the counter stays at
  // 1. The accepted pick further down raises it to 2.
  EXPECT_EQ(g.profilePictureNr, 1);
  ASSERT_TRUE(clickAlert("File too big", 1));

  tapBanner();
  choose("Take new picture");
  // Again one entry, since a pick leaves the list once its photo is supplied.
  ASSERT_EQ(native().photoPicks().size(), 1u);
  EXPECT_EQ(native().photoPicks()[0].source, engine::PhotoSource::Camera);
  ASSERT_TRUE(native().supplyPhoto(bytesOf("missingAvatar.png")));
  h.advance(400);
  EXPECT_TRUE(h.byId("set")) << "the crop screen is open";
  EXPECT_EQ(g.profilePictureNr, 2);
}

// A megabyte is 1,048,576 bytes, and a whole number is written without a decimal. Further decimals
// are cut off, not rounded: 2,086,666 bytes are about 1.99 megabytes and read "1.9", so the text
// never names more than the limit allows.
TEST(OwnProfileSizeText, TheLimitIsWrittenWithOneDecimalAtMost) {
  EXPECT_EQ(profile::own::megabytesText(10485760), "10");
  EXPECT_EQ(profile::own::megabytesText(1024 * 1024 * 3 / 2), "1.5");
  EXPECT_EQ(profile::own::megabytesText(2086666), "1.9");
  EXPECT_EQ(profile::own::megabytesText(0), "0");
}

TEST_F(OwnProfile, TheImportedAvatarIsFramedAsAnAvatar) {
  completeDownload("avatars/1001/1001-upload.jpg", 404);
  completeDownload("avatars/1001/1001.jpg", 404);
  openSheet("profileAvatar");
  choose("Import Brindlewick avatar");
  // Without an avatar to import there is only the alert. It is closed before the sheet is opened
  // again.
  answer("importBrindlewickAvatar", {{"foundAvatar", false}});
  EXPECT_TRUE(alertTitled("No avatar found"));
  ASSERT_TRUE(clickAlert("No avatar found", 1));

  openSheet("profileAvatar");
  choose("Import Brindlewick avatar");
  // The avatar arrives as text, here 64 copies of a seven-character piece. It is drawn and
  // captured to a temporary file, which then takes the same way to the crop screen as a picked
  // photo.
  answer("importBrindlewickAvatar", {{"foundAvatar", true}, {"avatar", repeat("2b3a67#", 64)}});
  EXPECT_TRUE(engine::files::exists("au1-upload.jpg", engine::BaseDir::Temporary)) << "the drawing is captured";
  h.advance(60);
  h.advance(400);
  EXPECT_TRUE(h.byId("set")) << "the crop screen is open";
  // The captured file carried the number 1; the counter moves on to 2 once the picture has gone to
  // the crop screen.
  EXPECT_EQ(core::globals().avatarNr, 2);
}

}  // namespace
