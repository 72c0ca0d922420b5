/*
 * Implements the display tree: linking and removing nodes, bounds and coordinate transforms,
 * sprite timing, text layout, image size probing and the factories that build objects. Parents own
 * their children through shared handles while a child holds a raw pointer back, so insert(),
 * detach() and the group destructor have to keep both sides in step. Transforms and boxes are
 * worked out from the tree on each query, whereas text lines are stored and need a new layout()
 * after a change. Factories fill in an object and then pass it to place(), which inserts it under
 * the given parent or the stage.
 */
#include "engine/display.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <mutex>

#include "engine/fonts.h"
#include "engine/image_loader.h"
#include "engine/runtime.h"
#include "engine/touch.h"

namespace engine {

// ---------------------------------------------------------------------------------------------------------
// DisplayObject

DisplayObject::~DisplayObject() = default;

// The parent has to be owned by a shared_ptr, as the factories arrange, because shared_from_this()
// throws otherwise. The static cast holds since parent_ is already a Group pointer.
GroupPtr DisplayObject::parentPtr() const {
  if (!parent_) return nullptr;
  return std::static_pointer_cast<Group>(parent_->shared_from_this());
}

// Climbs to the topmost ancestor and compares its address with the two roots. A group that was
// detached but not removed ends at its own top and gives false, and the Runtime check comes first
// so that rt() is not called without one.
bool DisplayObject::isOnDisplay() const {
  if (removed_) return false;
  const DisplayObject* o = this;
  while (o->parent_) o = o->parent_;
  if (!Runtime::exists()) return false;
  return o == &rt().stage() || o == &rt().overlay();
}

// Flags the whole subtree but leaves it linked below its top, so children_ and parent_ inside it
// stay as they were. Clearing the listeners also frees what they captured, which breaks the cycle
// when a listener holds a handle to its own object.
void DisplayObject::markRemoved() {
  removed_ = true;
  touchListeners_.clear();
  tapListeners_.clear();
  if (auto* g = dynamic_cast<Group*>(this))
    for (auto& c : g->children_) c->markRemoved();
}

void DisplayObject::removeSelf() {
  if (removed_) return;
  ObjectPtr keep = shared_from_this();  // the parent may hold the last handle
  // Detaching merely unlinks the object; markRemoved() then makes it final, since insert() refuses
  // anything flagged as removed.
  if (parent_) parent_->detach(this);
  markRemoved();
}

// Inserting into the same parent acts as a move, because insert() takes the object out before it
// places it again.
void DisplayObject::toFront() {
  if (!parent_) return;
  Group* p = parent_;
  p->insert(shared_from_this());
}

void DisplayObject::toBack() {
  if (!parent_) return;
  Group* p = parent_;
  p->insert(0, shared_from_this());
}

// Touch and tap listeners draw ids from one counter per object, starting at 1, so an id never
// names both a touch and a tap listener of the same object.
int DisplayObject::addTouchListener(TouchListener fn) {
  int id = nextListenerId_++;
  touchListeners_.push_back({id, std::move(fn)});
  return id;
}

int DisplayObject::addTapListener(TapListener fn) {
  int id = nextListenerId_++;
  tapListeners_.push_back({id, std::move(fn)});
  return id;
}

void DisplayObject::removeTouchListener(int id) {
  std::erase_if(touchListeners_, [id](const Touch& t) { return t.id == id; });
}

void DisplayObject::removeTapListener(int id) {
  std::erase_if(tapListeners_, [id](const Tap& t) { return t.id == id; });
}

void DisplayObject::removeAllListeners() {
  touchListeners_.clear();
  tapListeners_.clear();
}

bool DisplayObject::dispatchTouch(const TouchEvent& e) {
  // Because the loop runs over a copy, a listener removed during this event is still called for
  // it, and one added now waits for the next event.
  auto snapshot = touchListeners_;  // a listener may remove itself or others
  // A listener may drop the last outside handle to this object; this one keeps it alive until the
  // loop ends.
  ObjectPtr keep = shared_from_this();
  for (auto& l : snapshot) {
    if (l.fn(e)) return true;
  }
  return false;
}

bool DisplayObject::dispatchTap(const TapEvent& e) {
  auto snapshot = tapListeners_;
  ObjectPtr keep = shared_from_this();
  for (auto& l : snapshot) {
    if (l.fn(e)) return true;
  }
  return false;
}

// The anchor is the local origin, so a 100 x 40 object anchored at 0.5, 0.5 spans -50..50 by
// -20..20, and one anchored at 0, 0 spans 0..100 by 0..40.
Bounds DisplayObject::localBounds() const {
  float w = width(), h = height();
  return {-anchorX * w, -anchorY * h, (1 - anchorX) * w, (1 - anchorY) * h};
}

DisplayObject::Transform DisplayObject::localTransform() const {
  Transform t{xScale, yScale, x, y};
  // A parent with anchorChildren shifts its children as a block; for other parents the offset is
  // zero.
  if (parent_) {
    Point off = parent_->childOffset();
    t.tx += off.x;
    t.ty += off.y;
  }
  return t;
}

DisplayObject::Transform DisplayObject::worldTransform() const {
  Transform t = localTransform();
  for (const DisplayObject* p = parent_; p; p = p->parent_) {
    Transform pt = p->localTransform();
    // Applies the parent's transform after the one gathered so far. With a child at 5 scaled by 3
    // in a parent at 10 scaled by 2, the scale is 6 and the offset 10 + 2 * 5 = 20, so local 1
    // lands at 26.
    t = {pt.sx * t.sx, pt.sy * t.sy, pt.tx + pt.sx * t.tx, pt.ty + pt.sy * t.ty};
  }
  return t;
}

namespace {
// A negative scale swaps the corners, hence the min and max: mirroring 0..10 with a scale of -1
// gives -10..0 rather than an inverted box.
Bounds transformBounds(const DisplayObject::Transform& t, const Bounds& b) {
  Point a = t.apply(b.xMin, b.yMin), c = t.apply(b.xMax, b.yMax);
  return {std::min(a.x, c.x), std::min(a.y, c.y), std::max(a.x, c.x), std::max(a.y, c.y)};
}
}  // namespace

Bounds DisplayObject::contentBounds() const {
  Transform t = worldTransform();
  return transformBounds(t, localBounds());
}

Point DisplayObject::localToContent(float lx, float ly) const { return worldTransform().apply(lx, ly); }

Point DisplayObject::contentToLocal(float cx, float cy) const {
  Transform t = worldTransform();
  // A scale of zero flattens the axis and has no inverse, so that coordinate is reported as 0
  // instead of being divided by zero.
  return {t.sx == 0 ? 0 : (cx - t.tx) / t.sx, t.sy == 0 ? 0 : (cy - t.ty) / t.sy};
}

// ---------------------------------------------------------------------------------------------------------
// Group

void Group::insert(const ObjectPtr& child) { insert(numChildren(), child); }

void Group::insert(int index, const ObjectPtr& child) {
  // Null, the group itself and removed objects are ignored without an error, so a caller that must
  // know can check parent() afterwards.
  if (!child || child.get() == this || child->isRemoved()) return;
  for (const DisplayObject* p = this; p; p = p->parent_)
    if (p == child.get()) return;  // a group cannot go inside itself
  ObjectPtr keep = child;
  // The old link goes first, so `index` counts positions in the list without the child, and the
  // clamp has to follow. Moving A to index 3 in A, B, C clamps to 2 and gives B, C, A.
  if (child->parent_) child->parent_->detach(child.get());
  index = std::clamp(index, 0, numChildren());
  children_.insert(children_.begin() + index, child);
  child->parent_ = this;
}

void Group::detach(DisplayObject* child) {
  auto it = std::find_if(children_.begin(), children_.end(), [&](const ObjectPtr& c) { return c.get() == child; });
  if (it == children_.end()) return;
  // Erasing the entry may drop the last other handle; without this one the write to parent_ below
  // could touch a destroyed object.
  ObjectPtr keep = *it;
  children_.erase(it);
  keep->parent_ = nullptr;
}

ObjectPtr Group::at(int index) const {
  if (index < 0 || index >= numChildren()) return nullptr;
  return children_[index];
}

int Group::indexOf(const DisplayObject* child) const {
  for (int i = 0; i < numChildren(); ++i)
    if (children_[i].get() == child) return i;
  return -1;
}

// Joins the boxes of all direct children, hidden ones included. An empty group gives a zero box at
// its origin.
Bounds Group::childrenBounds() const {
  bool any = false;
  Bounds out{};
  for (auto& c : children_) {
    // Built from the child's own fields rather than localTransform(), which would add
    // childOffset(); that offset is itself computed from this box, and the two would call each
    // other without end.
    Bounds b = transformBounds(Transform{c->xScale, c->yScale, c->x, c->y}, c->localBounds());
    // The first box replaces the zero box instead of being merged with it, which would stretch the
    // result to the origin.
    if (!any) {
      out = b;
      any = true;
    } else {
      out = {std::min(out.xMin, b.xMin), std::min(out.yMin, b.yMin), std::max(out.xMax, b.xMax),
             std::max(out.yMax, b.yMax)};
    }
  }
  return out;
}

// Moves the children so that the anchor point of their box falls on the group's origin. For a box
// from 20 to 60 and an anchor of 0.5 the offset is -(20 + 20) = -40, which leaves it at -20..20.
Point Group::childOffset() const {
  if (!anchorChildren || kind() == Kind::Container) return {0, 0};
  Bounds b = childrenBounds();
  return {-(b.xMin + anchorX * b.width()), -(b.yMin + anchorY * b.height())};
}

Bounds Group::localBounds() const {
  Bounds b = childrenBounds();
  Point off = childOffset();
  return {b.xMin + off.x, b.yMin + off.y, b.xMax + off.x, b.yMax + off.y};
}

float Group::width() const { return childrenBounds().width(); }
float Group::height() const { return childrenBounds().height(); }

// Children can outlive the group through handles held elsewhere, so their raw back pointers are
// cleared before they dangle.
Group::~Group() {
  for (auto& c : children_)
    if (c->parent_ == this) c->parent_ = nullptr;
}

void Group::removeSelf() {
  if (isRemoved()) return;
  ObjectPtr keep = shared_from_this();
  // Widgets inside clean up after themselves first, deepest last child first.
  std::function<void(Group&)> sweep = [&](Group& g) {
    // Works on a copy because a widget's removeSelf() takes it out of g.children_ during the loop.
    auto snapshot = g.children_;
    for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) {
      auto& c = *it;
      // The clean-up of one widget may already have removed others that are still in the copy.
      if (c->isRemoved()) continue;
      // The sweep does not descend into a widget: its own removeSelf() is responsible for what
      // lies below it. Plain groups are searched for widgets further down.
      if (c->isWidget) {
        c->removeSelf();
      } else if (auto* cg = dynamic_cast<Group*>(c.get())) {
        sweep(*cg);
      }
    }
  };
  sweep(*this);
  // Runs last, because markRemoved() flags all descendants and a widget already flagged would
  // return early from the base removeSelf() without its clean-up.
  DisplayObject::removeSelf();
}

// Uses the fixed size and ignores the children, so content that sticks out of a container does not
// enlarge the box of the groups above it.
Bounds Container::localBounds() const { return {-anchorX * w_, -anchorY * h_, (1 - anchorX) * w_, (1 - anchorY) * h_}; }

Bounds Container::clipBounds() const { return contentBounds(); }

// ---------------------------------------------------------------------------------------------------------
// Line

Bounds Line::localBounds() const {
  // The box comes from the points and the stroke, and the anchor plays no part. A line from (0, 0)
  // to (10, 0) with stroke width 1 measures 11 x 1, so even a flat line has some height.
  if (points.empty()) return {};
  Bounds b{points[0].x, points[0].y, points[0].x, points[0].y};
  for (auto& p : points) {
    b.xMin = std::min(b.xMin, p.x);
    b.yMin = std::min(b.yMin, p.y);
    b.xMax = std::max(b.xMax, p.x);
    b.yMax = std::max(b.yMax, p.y);
  }
  float half = strokeWidth / 2;
  return {b.xMin - half, b.yMin - half, b.xMax + half, b.yMax + half};
}

float Line::width() const { return localBounds().width(); }
float Line::height() const { return localBounds().height(); }

// ---------------------------------------------------------------------------------------------------------
// Sheets and sprites

ImageSheet::FrameBox ImageSheet::frame(int n) const {
  // A partial column at the right edge is left out: a sheet 100 wide with frames of 32 has 3 per
  // row, so frame 5 becomes index 4, in column 1 of row 1, at x = 32. A frame width of zero falls
  // back to one per row to avoid dividing by zero, and `n` is clamped to the frames that exist.
  int perRow = frameWidth > 0 ? std::max(1, sheetWidth / frameWidth) : 1;
  n = std::clamp(n, 1, std::max(1, numFrames)) - 1;
  return {(n % perRow) * frameWidth, (n / perRow) * frameHeight, frameWidth, frameHeight};
}

const SpriteSequence* Sprite::current() const {
  if (sequences.empty()) return nullptr;
  // `sequences` is public and may have shrunk since the index was chosen, so it is clamped on each
  // use.
  return &sequences[std::clamp(sequence_, 0, static_cast<int>(sequences.size()) - 1)];
}

// Records the start time and the frame shown, from which tick() derives later frames. A call while
// already playing changes nothing, so it does not restart the animation.
void Sprite::play() {
  if (playing_) return;
  playing_ = true;
  startedAt_ = Runtime::exists() ? rt().now() : 0;
  startFrame_ = frame_;
}

void Sprite::pause() { playing_ = false; }

// An unknown name keeps the current sequence but still stops and rewinds it. If several sequences
// share the name, the last one wins.
void Sprite::setSequence(const std::string& name) {
  for (size_t i = 0; i < sequences.size(); ++i)
    if (sequences[i].name == name) sequence_ = static_cast<int>(i);
  playing_ = false;
  frame_ = 1;
}

void Sprite::setFrame(int n) {
  const SpriteSequence* s = current();
  int count = s ? s->count : (sheet ? sheet->numFrames : 1);
  frame_ = std::clamp(n, 1, std::max(1, count));
  // Restarts the timing from the chosen frame; otherwise the next tick() would compute from the
  // old start and jump away from it.
  if (playing_) {
    startedAt_ = Runtime::exists() ? rt().now() : 0;
    startFrame_ = frame_;
  }
}

// Both numbers are 1-based, hence the -1: frame 3 of a sequence that starts at 5 is sheet frame 7.
int Sprite::sheetFrame() const {
  const SpriteSequence* s = current();
  return (s ? s->start : 1) + frame_ - 1;
}

// Derives the frame from the time since play() instead of stepping by one, so late ticks skip
// frames and keep the speed. With 4 frames in 1000 ms, started on frame 3, 600 ms make 2 steps,
// index 2 + 2 = 4, which wraps to frame 1.
void Sprite::tick(double now) {
  if (!playing_) return;
  const SpriteSequence* s = current();
  if (!s || s->count <= 0) return;
  double perFrame = s->time > 0 ? s->time / s->count : 1000.0 / 30;
  auto steps = static_cast<long>(std::floor((now - startedAt_) / perFrame));
  long index = startFrame_ - 1 + steps;
  // Passes are counted from the sequence's first frame, so starting later shortens the first one.
  // With 4 frames and 2 loops, playback stops at index 8 and holds frame 4.
  if (s->loopCount > 0 && index >= static_cast<long>(s->count) * s->loopCount) {
    frame_ = s->count;
    playing_ = false;
    return;
  }
  frame_ = static_cast<int>(index % s->count) + 1;
}

void SpriteClock::add(const std::shared_ptr<Sprite>& s) { sprites_.push_back(s); }

void SpriteClock::tick(double now) {
  // The clock holds weak handles and does not keep sprites alive. Expired and removed ones are
  // dropped here, while a sprite that is merely detached goes on ticking.
  std::erase_if(sprites_, [](const std::weak_ptr<Sprite>& w) {
    auto s = w.lock();
    return !s || s->isRemoved();
  });
  for (auto& w : sprites_)
    if (auto s = w.lock()) s->tick(now);
}

// ---------------------------------------------------------------------------------------------------------
// Text

namespace {

// Returns the index after the character at `i`, judged by its lead byte. A stray or invalid byte
// counts as one character so that callers still advance, and a sequence cut off at the end stops
// at the string's size.
size_t utf8Next(const std::string& s, size_t i) {
  if (i >= s.size()) return s.size();
  unsigned char c = static_cast<unsigned char>(s[i]);
  size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
  return std::min(s.size(), i + len);
}

// Greedy wrap of one paragraph: words move whole to the next line; a word wider than the line is cut
// between characters.
void wrapParagraph(const std::string& para, const std::string& font, float size, float maxWidth,
                   std::vector<std::string>& out) {
  std::string line;
  size_t i = 0;
  while (i <= para.size()) {
    size_t sp = para.find(' ', i);
    if (sp == std::string::npos) sp = para.size();
    std::string word = para.substr(i, sp - i);
    // Spaces in a row produce empty words, which keep the spacing inside a line but vanish at its
    // start, where `line` is still empty.
    std::string candidate = line.empty() ? word : line + " " + word;
    if (measureTextWidth(font, size, candidate) <= maxWidth) {
      line = candidate;
    } else {
      if (!line.empty()) {
        out.push_back(line);
        line.clear();
      }
      // The word alone may still be too wide: cut it.
      std::string piece;
      for (size_t k = 0; k < word.size();) {
        size_t next = utf8Next(word, k);
        std::string more = piece + word.substr(k, next - k);
        // The first character of a piece is accepted even if it is wider than the line; otherwise
        // an empty piece would be pushed out.
        if (!piece.empty() && measureTextWidth(font, size, more) > maxWidth) {
          out.push_back(piece);
          piece = word.substr(k, next - k);
        } else {
          piece = more;
        }
        k = next;
      }
      // The rest of a cut word becomes the current line, so the next word can still join it.
      line = piece;
    }
    if (sp >= para.size()) break;
    i = sp + 1;
  }
  // Runs for an empty paragraph too, which is how blank lines survive wrapping.
  out.push_back(line);
}

}  // namespace

// Rebuilds all derived text state from the text, font, size and wrap width, so it has to run after
// any of them changes. The font path is resolved first because the measuring below uses it.
void Text::layout() {
  fontPath_ = resolveFontPath(font_);
  lineHeight_ = fontLineHeight(fontPath_, fontSize_);
  lines_.clear();
  size_t start = 0;
  while (true) {
    size_t nl = text_.find('\n', start);
    std::string para = text_.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
    if (wrapWidth_ > 0)
      wrapParagraph(para, fontPath_, fontSize_, wrapWidth_, lines_);
    else
      lines_.push_back(para);
    // The text after the last newline counts as a paragraph even when empty, so "a\n" gives two
    // lines and lines_ is never empty after a layout.
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  lineWidths_.clear();
  measuredWidth_ = 0;
  for (auto& l : lines_) {
    lineWidths_.push_back(measureTextWidth(fontPath_, fontSize_, l));
    measuredWidth_ = std::max(measuredWidth_, lineWidths_.back());
  }
}

// Wrapped text reports the full wrap width even when its lines are shorter.
float Text::width() const { return wrapWidth_ > 0 ? wrapWidth_ : measuredWidth_; }

float Text::height() const {
  if (boxHeight_ > 0) return boxHeight_;
  return lineHeight_ * static_cast<float>(std::max<size_t>(1, lines_.size()));
}

void Text::setSize(float w, float h) {
  // Zero or a negative width turns wrapping off, and likewise for the height, which then follows
  // the number of lines.
  wrapWidth_ = std::max(0.0f, w);
  boxHeight_ = std::max(0.0f, h);
  layout();
}

void Text::setText(const std::string& t) {
  // An empty lines_ means that layout() has not run yet, so the first call goes through even if
  // the text is equal.
  if (t == text_ && !lines_.empty()) return;
  text_ = t;
  layout();
}

void Text::setFont(const std::string& font, float size) {
  font_ = font;
  fontSize_ = size;
  layout();
}

// ---------------------------------------------------------------------------------------------------------
// Files and factories

namespace {

template <class T>
std::shared_ptr<T> place(std::shared_ptr<T> o, Group* parent) {
  (parent ? parent : &rt().stage())->insert(o);
  return o;
}

bool fileExists(const std::string& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

PixelSize imageHeaderSize(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return {};
  auto u8 = [](const unsigned char* p, int i) { return static_cast<int>(p[i]); };
  unsigned char head[32] = {};
  size_t got = std::fread(head, 1, sizeof head, f);
  PixelSize out;
  static const unsigned char kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  // A PNG starts with its IHDR chunk, with width and height as big-endian 32-bit numbers at bytes
  // 16 and 20, so 24 bytes are enough.
  if (got >= 24 && std::memcmp(head, kPng, 8) == 0 && std::memcmp(head + 12, "IHDR", 4) == 0) {
    auto be32 = [&](int i) {
      return static_cast<long>(u8(head, i)) << 24 | u8(head, i + 1) << 16 | u8(head, i + 2) << 8 | u8(head, i + 3);
    };
    long w = be32(16), h = be32(20);
    if (w > 0 && h > 0 && w <= std::numeric_limits<int>::max() && h <= std::numeric_limits<int>::max())
      out = {static_cast<int>(w), static_cast<int>(h)};
  } else if (got >= 10 && (std::memcmp(head, "GIF87a", 6) == 0 || std::memcmp(head, "GIF89a", 6) == 0)) {
    // GIF stores both sizes as little-endian 16-bit numbers: the bytes 0x40 0x01 mean 320.
    out = {u8(head, 6) | u8(head, 7) << 8, u8(head, 8) | u8(head, 9) << 8};
  } else if (got >= 4 && head[0] == 0xFF && head[1] == 0xD8) {
    // JPEG: walk the segments to the first start-of-frame, which holds the height and width.
    std::fseek(f, 2, SEEK_SET);
    // The limit on segments ends the walk through a malformed file.
    for (int guard = 0; guard < 1000; ++guard) {
      int c = std::fgetc(f);
      if (c != 0xFF) break;
      // Extra 0xFF bytes may pad the space before a marker and are skipped.
      int marker = std::fgetc(f);
      while (marker == 0xFF) marker = std::fgetc(f);
      if (marker == EOF) break;
      if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // no length follows
      unsigned char len[2];
      if (std::fread(len, 1, 2, f) != 2) break;
      // The length includes its own two bytes, so less than 2 is malformed and the seek below
      // moves by length - 2.
      int length = u8(len, 0) << 8 | u8(len, 1);
      if (length < 2) break;
      // The codes 0xC0 to 0xCF are frame headers except for 0xC4 (Huffman tables), 0xC8 (reserved)
      // and 0xCC (arithmetic coding conditioning).
      bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
      if (frame) {
        // Holds the sample precision, then the height, then the width, which is why the later
        // bytes fill the width.
        unsigned char sof[5];
        if (length >= 7 && std::fread(sof, 1, 5, f) == 5)
          out = {u8(sof, 3) << 8 | u8(sof, 4), u8(sof, 1) << 8 | u8(sof, 2)};
        break;
      }
      if (marker == 0xD9 || marker == 0xDA) break;  // end of image, or scan data before any frame header
      if (std::fseek(f, length - 2, SEEK_CUR) != 0) break;
    }
  }
  std::fclose(f);
  // A zero on either side voids both, which sends imageFileSize() on to decoding the file.
  if (out.w <= 0 || out.h <= 0) return {};
  return out;
}

PixelSize imageFileSize(const std::string& path) {
  struct stat st {};
  // A missing file returns before the cache is touched, so it is found once it appears.
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
  // Downloads replace files under the same name, so the cache is keyed by size and time too.
  static std::mutex mu;
  static std::map<std::tuple<std::string, long, long>, PixelSize> cache;
  auto key = std::make_tuple(path, static_cast<long>(st.st_size), static_cast<long>(st.st_mtime));
  {
    // The lock covers the lookup but not the file reading below, so a slow decode does not block
    // other threads; two of them may measure the same file and store it under the same key.
    std::lock_guard lock(mu);
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
  }
  // The header says the size of a PNG, JPEG or GIF without decoding it: the renderer decodes the file when it
  // first draws it, and a large picture would otherwise be decoded twice on the way to the first frame.
  PixelSize out = imageHeaderSize(path);
  if (out.w <= 0 || out.h <= 0) {
    out = {};
    if (SDL_Surface* s = loadImageFile(path)) {
      out = {s->w, s->h};
      SDL_FreeSurface(s);
    }
  }
  std::lock_guard lock(mu);
  // Failures are stored as well, so an unreadable file is not decoded again until its size or time
  // changes.
  cache[key] = out;
  return out;
}

std::string scaledImagePath(const std::string& file, BaseDir dir) {
  std::string base = pathFor(file, dir);
  float scale = rt().screen().pixelScale;
  size_t dot = file.rfind('.');
  // A dot followed by a slash belongs to a directory name, not an extension, so "a.b/icon" gets no
  // suffix.
  if (dot != std::string::npos && file.find('/', dot) == std::string::npos) {
    std::string stem = file.substr(0, dot), ext = file.substr(dot);
    // At a scale of 3 a missing "@3x" file falls through to "@2x" and then to the base path, which
    // is returned without checking that it exists.
    if (scale >= 2.5f) {
      std::string p = pathFor(stem + "@3x" + ext, dir);
      if (fileExists(p)) return p;
    }
    if (scale >= 2.0f) {
      std::string p = pathFor(stem + "@2x" + ext, dir);
      if (fileExists(p)) return p;
    }
  }
  return base;
}

GroupPtr newGroup(Group* parent) { return place(std::make_shared<Group>(), parent); }

std::shared_ptr<Container> newContainer(float w, float h, Group* parent) {
  auto c = std::make_shared<Container>();
  c->w_ = w;
  c->h_ = h;
  return place(c, parent);
}

std::shared_ptr<Rect> newRect(float x, float y, float w, float h, Group* parent) {
  auto r = std::make_shared<Rect>();
  r->x = x;
  r->y = y;
  r->w = w;
  r->h = h;
  return place(r, parent);
}

std::shared_ptr<Rect> newRoundedRect(float x, float y, float w, float h, float radius, Group* parent) {
  auto r = newRect(x, y, w, h, parent);
  r->cornerRadius = std::max(0.0f, radius);
  return r;
}

std::shared_ptr<Circle> newCircle(float x, float y, float radius, Group* parent) {
  auto c = std::make_shared<Circle>();
  c->x = x;
  c->y = y;
  c->radius = radius;
  return place(c, parent);
}

std::shared_ptr<Line> newLine(float x1, float y1, float x2, float y2, Group* parent) {
  auto l = std::make_shared<Line>();
  l->points = {{x1, y1}, {x2, y2}};
  l->strokeWidth = 1;
  l->stroke = {1, 1, 1, 1};
  return place(l, parent);
}

namespace {
// An image of `file` read from `path`, drawn at w x h or at its natural size; null when unreadable.
std::shared_ptr<Image> makeImage(const std::string& file, const std::string& path, BaseDir dir, bool natural, float w,
                                 float h, Group* parent) {
  // The size is read before anything is created, so a null result leaves the tree unchanged.
  PixelSize size = imageFileSize(path);
  if (size.w <= 0) return nullptr;
  auto img = std::make_shared<Image>();
  img->file = file;
  img->path = path;
  img->dir = dir;
  img->naturalWidth = size.w;
  img->naturalHeight = size.h;
  img->w = natural ? static_cast<float>(size.w) : w;
  img->h = natural ? static_cast<float>(size.h) : h;
  return place(img, parent);
}
}  // namespace

// Skips the "@2x" and "@3x" lookup because the drawn size comes from the file's pixels, and a
// denser file would appear larger.
std::shared_ptr<Image> newImage(const std::string& file, BaseDir dir, Group* parent) {
  return makeImage(file, pathFor(file, dir), dir, true, 0, 0, parent);
}

std::shared_ptr<Image> newImageRect(const std::string& file, BaseDir dir, float w, float h, Group* parent) {
  return makeImage(file, scaledImagePath(file, dir), dir, false, w, h, parent);
}

// A sheet is plain data outside the tree. It loads the file as named, without a scale variant, so
// the frame sizes are pixels of that very file.
SheetPtr newImageSheet(const std::string& file, BaseDir dir, int frameWidth, int frameHeight, int numFrames) {
  std::string path = pathFor(file, dir);
  PixelSize size = imageFileSize(path);
  if (size.w <= 0) return nullptr;
  auto s = std::make_shared<ImageSheet>();
  s->file = file;
  s->path = path;
  s->dir = dir;
  s->frameWidth = frameWidth;
  s->frameHeight = frameHeight;
  s->numFrames = numFrames;
  s->sheetWidth = size.w;
  s->sheetHeight = size.h;
  return s;
}

std::shared_ptr<Sprite> newSprite(const SheetPtr& sheet, std::vector<SpriteSequence> sequences, Group* parent) {
  auto s = std::make_shared<Sprite>();
  s->sheet = sheet;
  s->sequences = std::move(sequences);
  // A null sheet is accepted and leaves the sprite at size 0 x 0.
  if (sheet) {
    s->w = static_cast<float>(sheet->frameWidth);
    s->h = static_cast<float>(sheet->frameHeight);
  }
  rt().sprites().add(s);
  return place(s, parent);
}

// Sets the fields directly instead of through setFont() and setText(), so that layout() runs once
// with all of them in place.
std::shared_ptr<Text> newText(const TextOptions& o) {
  auto t = std::make_shared<Text>();
  t->x = o.x;
  t->y = o.y;
  t->text_ = o.text;
  t->font_ = o.font;
  t->fontSize_ = o.fontSize;
  t->wrapWidth_ = std::max(0.0f, o.width);
  t->boxHeight_ = std::max(0.0f, o.height);
  t->align = o.align;
  t->layout();
  return place(t, o.parent);
}

std::shared_ptr<Text> newText(const std::string& text, float x, float y, const std::string& font, float size,
                              Group* parent) {
  TextOptions o;
  o.parent = parent;
  o.text = text;
  o.x = x;
  o.y = y;
  o.font = font;
  o.fontSize = size;
  return newText(o);
}

void remove(const ObjectPtr& object) {
  if (object && !object->isRemoved()) object->removeSelf();
}

void walk(const ObjectPtr& root, const std::function<void(const ObjectPtr&)>& fn) {
  if (!root) {
    walk(rt().stagePtr(), fn);
    walk(rt().overlayPtr(), fn);
    return;
  }
  fn(root);
  if (auto g = std::dynamic_pointer_cast<Group>(root)) {
    // Copied after `fn` has seen the parent, so children it adds there are visited. Later changes
    // to this list do not disturb the loop, and a child removed meanwhile is still passed to `fn`.
    auto snapshot = g->children();
    for (auto& c : snapshot) walk(c, fn);
  }
}

// walk() cannot stop early, so the remaining objects are still visited, but `pred` is not called
// again after a match. `root` itself can be the result.
ObjectPtr findFirst(const std::function<bool(const DisplayObject&)>& pred, const ObjectPtr& root) {
  ObjectPtr found;
  walk(root, [&](const ObjectPtr& o) {
    if (!found && pred(*o)) found = o;
  });
  return found;
}

// The result holds shared handles in walk order, so a caller can remove the objects while looping
// over it.
std::vector<ObjectPtr> findAll(const std::function<bool(const DisplayObject&)>& pred, const ObjectPtr& root) {
  std::vector<ObjectPtr> out;
  walk(root, [&](const ObjectPtr& o) {
    if (pred(*o)) out.push_back(o);
  });
  return out;
}

}  // namespace engine
