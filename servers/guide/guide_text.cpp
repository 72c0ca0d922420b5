/*
 * Holds the guide's paragraphs under string keys and turns them into text objects. guideParagraph
 * finds the words, guideText lays them out in the guide's style, and measure builds the same
 * object briefly to learn its height. Because drawing and measuring share one builder, a paragraph
 * with default options takes up exactly the height that was reserved for it. The scene relies on
 * this when it sets row heights before any row is drawn.
 */
#include "servers/guide/guide_text.h"

#include <map>

#include "core/creator/builders/display_basics.h"
#include "core/globals.h"

namespace servers::guide {
namespace {

// The keys are a contract with the scene's code, which spells them out again and builds some from
// a number, such as "faqsAnswer" plus 1 to 7. Nothing checks the two against each other, so a
// renamed key has to be changed in both places. The order of the entries has no effect.
const std::map<std::string, std::string>& table() {
  // Built on the first call and constant from then on, so the texts are created once although each
  // drawing and each measurement looks one up.
  static const std::map<std::string, std::string> texts = {
      {"tapOnAny", "Tap on any section above to quickly jump to it in the guide."},
      {"gettingStarted",
       "Before you begin, close every other app that lets you play Minecraft PE with others; they get in each "
       "other's way.\n\n"
       "To host, tap the Host button at the bottom of the start page. From there you can also invite your "
       "friends.\n\n"
       "Then open or create a world in Minecraft PE, so that your server shows up for everybody else.\n\n"
       "To join a server, tap it in the app, then pick it in Minecraft's list of worlds."},
      {"hostingAServer",
       "Hosting a server is free and unlimited: host as often and as long as you like.\n\n"
       "Tap the Host button at the bottom of the screen. The hosting screen lets you name your server, describe "
       "it, choose its game mode, make it private with a password and pick the friends you want to invite."},
      {"hostingPassword",
       "A public server is open to everybody. A private server asks for a password, which you share only with "
       "the players you choose."},
      {"hostingPermissions",
       "Permission groups decide who may use which command. Create a group with the plus icon at the top right "
       "of the group list, and edit a group's commands with the pen icon.\n\n"
       "In the game, move players between groups with .perm. Players who join land in the group Guest; you, "
       "the owner, are in Admin."},
      {"joiningAServer", "Servers come in two kinds: PocketMine servers and instant servers."},
      {"joiningPocketMine",
       "PocketMine servers are dedicated servers that are always on. Pick a category on the home page, choose a "
       "server and hit Play. The featured servers at the top of the home page join right away through Join."},
      {"joiningInstant",
       "Instant servers are hosted from the app on the fly, with any world you like and without paying for a "
       "host. The host takes the server down again with Disconnect."},
      {"commands",
       "The commands work in Minecraft as soon as the app runs. Each one comes in two forms: a single-dot form "
       "and a double-dot form."},
      {"singleDotCommands",
       "Parameters carry a letter prefix and may stand in any order. For example, .effect p:Steve e:speed d:30 "
       "and .effect d:30 e:speed p:Steve do the same."},
      {"doubleDotCommands",
       "Parameters have no prefix and follow the order that the in-game .help list gives, for example ..effect "
       "Steve speed 30."},
      {"additionalCommandsInfo",
       "A command's name may be cut to any beginning that no other command shares: .g means .give, while .l "
       "could be .list or .lock, so .lo means .lock."},
      {"lockCommand", ".lock followed by a player's name freezes that player in place until you unlock them."},
      {"voiceChat",
       "A player asks the host for voice chat with .voice enabled. The host answers with .vaccept or .vdecline, "
       "and can take the voice away again with .voice disable and the player's name."},
      {"kickBanCommands",
       "Use .kick or .ban followed by a player's name. A banned player is added to your ban list in the app, "
       "where you can lift the ban again: Profile, Account settings, Ban list."},
      {"faqsLabel",
       "Answers to the questions we hear most. If none of them helps, write us an e-mail and we will help you "
       "out."},
      {"faqsQuestion1", "The app does not get into my world."},
      {"faqsAnswer1", "Give it a moment: a large world can take up to a minute before the app gets into it."},
      {"faqsQuestion2", "Minecraft shows no welcome message."},
      {"faqsAnswer2", "Restart both Minecraft and the app, then open your world again."},
      {"faqsQuestion3", "Minecraft shows a different welcome message."},
      {"faqsAnswer3", "Another app of this kind is running. Close every other such app and try again."},
      {"faqsQuestion4", "A kicked or banned player's body stays in the world."},
      {"faqsAnswer4", "It goes away by itself within 10 to 12 seconds."},
      {"faqsQuestion5", "A server shows 0/0 players and cannot be joined."},
      {"faqsAnswer5", "Its host has not created or opened the world yet. Try again in a little while."},
      {"faqsQuestion6", "Every command fails with an invalid-argument error."},
      {"faqsAnswer6",
       "A parameter is missing its letter prefix. Add the prefixes, or use the double-dot form of the command."},
      {"faqsQuestion7", "How do I see the servers that my friends host?"},
      {"faqsAnswer7", "Open the Servers tab and choose the section Friends."},
      {"aboutHeader", "The one and only Multiplaying app you will EVER need!"},
      {"about-bulletPoint1", "Host INSTANT servers for free!"},
      {"about-bulletPoint2", "Make new Minecraft friends! Add them in the app!"},
      {"about-bulletPoint3", "Invite them the next time you host a server!"},
      {"about-bulletPoint4", "PM, stay in touch!"},
      {"about-bulletPoint5", "ENDLESS AMOUNTS OF MINECRAFT GAMING 24/7!"},
      {"contact-ifYouHave",
       "Found a problem or an error? Have a suggestion, a tip or some feedback? You are very welcome to tell us, "
       "and we will get back to you."},
  };
  return texts;
}

}  // namespace

std::string guideParagraph(const std::string& key) {
  // Kept out of the table because it contains the app's name: the table is filled once, while this
  // text is put together at each call and so follows the shared state.
  if (key == "rememberText") {
    // The first sentence names the app as the shared state does.
    return "Close every other app for playing Minecraft together before you use " + core::globals().appname +
           ".\n\nIn Minecraft PE, switch on the two settings that open your world to other players and announce it "
           "on the local network.";
  }
  auto it = table().find(key);
  // An unknown key gives an empty paragraph and no error, so a misspelt key shows up only as a gap
  // in the guide. find is used because the table is constant and must not gain entries from a
  // lookup.
  return it == table().end() ? "" : it->second;
}

// The caller sets the position afterwards. With both anchors at 0 that position is the top left
// corner, so the next block can start at `y` plus the height. The colour is a default too: the
// introduction paints its reminder red after this call.
std::shared_ptr<engine::Text> guideText(const std::string& key, const GuideTextOptions& options) {
  const auto& g = core::globals();
  engine::TextOptions o;
  o.parent = options.parent;
  o.text = guideParagraph(key);
  // A width of 0 or less means the full text width, the screen without a margin of 20 on each
  // side: 280 on a screen 320 wide. Callers that put a label or a bullet in front pass a smaller
  // width.
  o.width = options.width > 0 ? options.width : g._W - 40;
  o.height = options.height;
  o.font = creator::layout::font(options.font);
  o.fontSize = options.fontSize;
  o.align = options.align;
  auto text = engine::newText(o);
  text->anchorX = 0;
  text->anchorY = 0;
  text->setFillColor(g.UIDefaultTextColor);
  return text;
}

// Lays the paragraph out with default options, so the result holds for the full text width and the
// default font. A paragraph that is drawn narrower, such as an answer beside its "A. ", may wrap
// into more lines than were measured here, and the difference has to come out of the row's fixed
// allowance. The result also depends on the screen's width and, for "rememberText", on the app's
// name at the time of the call.
float measure(const std::string& key) {
  auto probe = guideText(key);
  // Read while the probe still exists. The probe is a real display object, so it is removed right
  // after; otherwise each measurement would leave a stray paragraph behind.
  const float height = probe->height();
  engine::remove(probe);
  return height;
}

}  // namespace servers::guide
