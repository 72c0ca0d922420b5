#pragma once
// The display tree: groups, clipping containers, shapes, images, sprites and text.
//
// Objects are held by shared handles. removeSelf() detaches an object and marks it (and everything below it)
// removed; a handle to a removed object stays valid and says so, so late timers and answers can check it.
// A group draws its children in order, index 0 at the bottom. Positions are floats in content units; an
// object's (x, y) is where its anchor point sits in its parent's coordinates, and scaling is about that point.
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/json.h"
#include "engine/paths.h"

namespace engine {

class DisplayObject;
class Group;
class Container;
class Rect;
class Circle;
class Line;
class Image;
class ImageSheet;
class Sprite;
class Text;
using ObjectPtr = std::shared_ptr<DisplayObject>;
using GroupPtr = std::shared_ptr<Group>;
using WeakObject = std::weak_ptr<DisplayObject>;

/// A colour, each channel from 0 to 1.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  bool operator==(const Color&) const = default;
};

/// A linear gradient fill from `from` to `to`; direction "down" (from at the top), "up", "left" or "right".
struct Gradient {
  Color from, to;
  std::string direction = "down";
};

/// An axis-aligned box in content (screen) coordinates.
struct Bounds {
  float xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  float width() const { return xMax - xMin; }
  float height() const { return yMax - yMin; }
  /// Inclusive on every edge.
  bool contains(float x, float y) const { return x >= xMin && x <= xMax && y >= yMin && y <= yMax; }
};

struct Point {
  float x = 0, y = 0;
};

/// A touch as listeners see it. Times are ms on the runtime's clock; positions are content coordinates.
struct TouchEvent {
  std::string name = "touch";
  std::string phase;  ///< "began", "moved", "ended" or "cancelled"
  float x = 0, y = 0;
  float xStart = 0, yStart = 0;
  int id = 0;  ///< which finger
  double time = 0;
  ObjectPtr target;  ///< the object whose listener is being called
};

/// A tap: a touch released close to where it began.
struct TapEvent {
  std::string name = "tap";
  float x = 0, y = 0;
  int numTaps = 1;
  ObjectPtr target;
};

using TouchListener = std::function<bool(const TouchEvent&)>;
using TapListener = std::function<bool(const TapEvent&)>;

enum class Kind { Group, Container, Rect, Circle, Line, Image, Sprite, Text };

/// A mask image, multiplied into an object's alpha by its luminance; not used for hit-testing.
struct Mask {
  std::string file;
  BaseDir dir = BaseDir::Resource;
};

class DisplayObject : public std::enable_shared_from_this<DisplayObject> {
 public:
  virtual ~DisplayObject();
  DisplayObject(const DisplayObject&) = delete;
  DisplayObject& operator=(const DisplayObject&) = delete;

  virtual Kind kind() const = 0;

  /// Position of the anchor point in the parent's coordinates.
  float x = 0, y = 0;
  /// Anchor point as a fraction of the object's width and height (0.5 = centre).
  float anchorX = 0.5f, anchorY = 0.5f;
  /// Scale about the anchor point; negative mirrors.
  float xScale = 1, yScale = 1;
  /// Opacity from 0 to 1; multiplies down the tree.
  float alpha = 1;
  /// Hidden objects are not drawn and not hit unless isHitTestable.
  bool isVisible = true;
  /// Receives touches while invisible or at alpha 0.
  bool isHitTestable = false;
  /// Fill colour (shapes and text; images are tinted by it).
  Color fill{1, 1, 1, 1};
  /// Optional gradient fill, drawn in place of `fill` on rects.
  std::optional<Gradient> gradient;
  /// Stroke colour and width (0: no stroke).
  Color stroke{0, 0, 0, 1};
  float strokeWidth = 0;
  /// Free id, for finding the object in tests and for app code.
  std::string id;
  /// Tags a set of objects (the scene manager's scene tag, "nil", ...).
  std::string tag;
  /// Arbitrary per-object fields (origX, origScale, scenewardId, index, ...).
  Json fields = Json::object();
  /// Set by toolkit widgets: a removed ancestor group removes it through its own clean-up first.
  bool isWidget = false;

  /// Mask image and where it sits, relative to the object's centre.
  std::optional<Mask> mask;
  float maskX = 0, maskY = 0, maskScaleX = 1, maskScaleY = 1;

  void setFillColor(float r, float g, float b, float a = 1) {
    fill = {r, g, b, a};
    gradient.reset();
  }
  void setFillColor(const Color& c) { setFillColor(c.r, c.g, c.b, c.a); }
  void setFillGradient(const Gradient& g) { gradient = g; }
  void setStrokeColor(float r, float g, float b, float a = 1) { stroke = {r, g, b, a}; }
  void setMask(const Mask& m) { mask = m; }
  void clearMask() { mask.reset(); }

  /// Unscaled size in the object's own units.
  virtual float width() const = 0;
  virtual float height() const = 0;
  /// Changes the size where the kind allows it (rects, images, containers; text boxes re-wrap).
  virtual void setSize(float w, float h) {}
  /// Scaled size.
  float contentWidth() const { return width() * std::abs(xScale); }
  float contentHeight() const { return height() * std::abs(yScale); }

  /// The box of the object's own geometry in its local coordinates (origin = anchor point).
  virtual Bounds localBounds() const;
  /// The object's box on the screen, including everything below it for groups.
  Bounds contentBounds() const;
  Point localToContent(float lx, float ly) const;
  Point contentToLocal(float cx, float cy) const;

  /// The parent group, or null for the stage, the overlay and removed objects.
  Group* parent() const { return parent_; }
  GroupPtr parentPtr() const;
  /// True once removeSelf() ran on it or on a group above it.
  bool isRemoved() const { return removed_; }
  /// True while the object hangs, through its parents, from the stage or the overlay.
  bool isOnDisplay() const;
  /// Detaches the object and marks it and its descendants removed. Virtual so widgets can clean up first.
  virtual void removeSelf();

  /// Puts the object on top of / at the bottom of its parent.
  void toFront();
  void toBack();
  void translate(float dx, float dy) {
    x += dx;
    y += dy;
  }

  /// Touch and tap listeners, called in the order added. Returning true stops the event.
  int addTouchListener(TouchListener fn);
  int addTapListener(TapListener fn);
  void removeTouchListener(int id);
  void removeTapListener(int id);
  void removeAllListeners();
  bool hasTouchListeners() const { return !touchListeners_.empty(); }
  bool hasTapListeners() const { return !tapListeners_.empty(); }
  /// Delivers to this object's listeners; true when one returned true.
  bool dispatchTouch(const TouchEvent& e);
  bool dispatchTap(const TapEvent& e);

  /// The local-to-content transform: content = offset + scale * local.
  struct Transform {
    float sx = 1, sy = 1, tx = 0, ty = 0;
    Point apply(float lx, float ly) const { return {tx + sx * lx, ty + sy * ly}; }
  };
  Transform worldTransform() const;
  /// The transform from this object's coordinates to its parent's.
  Transform localTransform() const;

  ObjectPtr self() { return shared_from_this(); }

 protected:
  DisplayObject() = default;
  void markRemoved();

 private:
  friend class Group;
  Group* parent_ = nullptr;
  bool removed_ = false;
  struct Touch {
    int id;
    TouchListener fn;
  };
  struct Tap {
    int id;
    TapListener fn;
  };
  std::vector<Touch> touchListeners_;
  std::vector<Tap> tapListeners_;
  int nextListenerId_ = 1;
};

/// An ordered set of children drawn bottom (index 0) to top. Its own anchor only matters with anchorChildren.
class Group : public DisplayObject {
 public:
  Kind kind() const override { return Kind::Group; }
  /// When set, (x, y) places the children's bounding box by the group's anchor point, as one unit.
  bool anchorChildren = false;

  /// Inserts on top; takes the object out of its old parent first.
  void insert(const ObjectPtr& child);
  /// Inserts at `index` (0 = bottom; clamped).
  void insert(int index, const ObjectPtr& child);
  /// Takes a child out without marking it removed (it can be inserted elsewhere).
  void detach(DisplayObject* child);
  int numChildren() const { return static_cast<int>(children_.size()); }
  /// Child at `index` (0 = bottom), or null.
  ObjectPtr at(int index) const;
  int indexOf(const DisplayObject* child) const;
  const std::vector<ObjectPtr>& children() const { return children_; }

  float width() const override;
  float height() const override;
  Bounds localBounds() const override;
  /// The union of the children's boxes in this group's coordinates (before anchorChildren offset).
  Bounds childrenBounds() const;
  /// Offset applied to children when anchorChildren is set.
  Point childOffset() const;

  void removeSelf() override;
  ~Group() override;

 protected:
  friend class DisplayObject;
  std::vector<ObjectPtr> children_;
};

/// A group with a size that clips drawing and hit-testing of its children to its box. The children's origin
/// is the container's anchor point.
class Container : public Group {
 public:
  Kind kind() const override { return Kind::Container; }
  float width() const override { return w_; }
  float height() const override { return h_; }
  void setSize(float w, float h) override {
    w_ = w;
    h_ = h;
  }
  Bounds localBounds() const override;
  /// The clip box in content coordinates.
  Bounds clipBounds() const;

 private:
  friend std::shared_ptr<Container> newContainer(float, float, Group*);
  float w_ = 0, h_ = 0;
};

class Rect : public DisplayObject {
 public:
  Kind kind() const override { return Kind::Rect; }
  float width() const override { return w; }
  float height() const override { return h; }
  void setSize(float nw, float nh) override {
    w = nw;
    h = nh;
  }
  float w = 0, h = 0;
  /// Corner radius; 0 for a plain rect.
  float cornerRadius = 0;
};

class Circle : public DisplayObject {
 public:
  Kind kind() const override { return Kind::Circle; }
  float width() const override { return radius * 2; }
  float height() const override { return radius * 2; }
  float radius = 0;
};

/// A polyline; its points are in its own coordinates, (x, y) moves it.
class Line : public DisplayObject {
 public:
  Kind kind() const override { return Kind::Line; }
  float width() const override;
  float height() const override;
  Bounds localBounds() const override;
  void append(float px, float py) { points.push_back({px, py}); }
  std::vector<Point> points;
};

class Image : public DisplayObject {
 public:
  Kind kind() const override { return Kind::Image; }
  float width() const override { return w; }
  float height() const override { return h; }
  void setSize(float nw, float nh) override {
    w = nw;
    h = nh;
  }
  /// The file as asked for, and the file chosen for the device's scale ("@2x", "@3x").
  std::string file;
  std::string path;
  BaseDir dir = BaseDir::Resource;
  float w = 0, h = 0;
  /// Natural pixel size of the base file.
  int naturalWidth = 0, naturalHeight = 0;
  /// False draws with nearest-neighbour scaling (pixel art).
  bool smooth = true;
};

/// Uniform frames cut from one image, left to right, top to bottom.
class ImageSheet {
 public:
  std::string file;
  std::string path;
  BaseDir dir = BaseDir::Resource;
  int frameWidth = 0, frameHeight = 0, numFrames = 0;
  int sheetWidth = 0, sheetHeight = 0;
  /// Pixel box of frame n (1-based) in the sheet image.
  struct FrameBox {
    int x, y, w, h;
  };
  FrameBox frame(int n) const;
};
using SheetPtr = std::shared_ptr<ImageSheet>;

struct SpriteSequence {
  std::string name;
  int start = 1;       ///< first frame, 1-based
  int count = 1;       ///< number of frames
  double time = 1000;  ///< ms for one pass over the frames
  int loopCount = 0;   ///< 0 = for ever
};

class Sprite : public DisplayObject {
 public:
  Kind kind() const override { return Kind::Sprite; }
  float width() const override { return w; }
  float height() const override { return h; }
  void setSize(float nw, float nh) override {
    w = nw;
    h = nh;
  }

  void play();
  void pause();
  /// Chooses a sequence by name (stops playing, frame 1 of it).
  void setSequence(const std::string& name);
  /// Shows frame n (1-based) of the current sequence.
  void setFrame(int n);
  /// The frame of the sheet shown now (1-based).
  int sheetFrame() const;
  int frame() const { return frame_; }
  bool isPlaying() const { return playing_; }
  /// Advances the animation to time `now` (ms); the runtime calls it each frame.
  void tick(double now);

  SheetPtr sheet;
  std::vector<SpriteSequence> sequences;
  float w = 0, h = 0;

 private:
  const SpriteSequence* current() const;
  int sequence_ = 0;
  int frame_ = 1;
  bool playing_ = false;
  double startedAt_ = -1;
  int startFrame_ = 1;
};

struct TextOptions;

/// Text on one line, or wrapped to `wrapWidth`; optionally a fixed box (`boxHeight`).
class Text : public DisplayObject {
 public:
  Kind kind() const override { return Kind::Text; }
  float width() const override;
  float height() const override;
  void setSize(float w, float h) override;

  const std::string& text() const { return text_; }
  void setText(const std::string& t);
  const std::string& font() const { return font_; }
  float fontSize() const { return fontSize_; }
  void setFont(const std::string& font, float size);
  /// "left", "center" or "right": how lines sit in the block.
  std::string align = "left";
  float wrapWidth() const { return wrapWidth_; }
  float boxHeight() const { return boxHeight_; }

  /// The lines as laid out, and each one's measured width, in content units.
  const std::vector<std::string>& lines() const { return lines_; }
  const std::vector<float>& lineWidths() const { return lineWidths_; }
  float lineHeight() const { return lineHeight_; }
  /// The font file the text is drawn with.
  const std::string& fontPath() const { return fontPath_; }

 private:
  friend std::shared_ptr<Text> newText(const TextOptions&);
  void layout();
  std::string text_;
  std::string font_;
  std::string fontPath_;
  float fontSize_ = 14;
  float wrapWidth_ = 0;
  float boxHeight_ = 0;
  std::vector<std::string> lines_;
  std::vector<float> lineWidths_;
  float lineHeight_ = 0;
  float measuredWidth_ = 0;
};

struct TextOptions {
  Group* parent = nullptr;
  std::string text;
  float x = 0, y = 0;
  float width = 0;   ///< wrap width; 0 keeps one line per "\n"
  float height = 0;  ///< fixed box height; 0 fits the lines
  std::string font;  ///< a font role's name or a TTF file name; resolved by fonts.h
  float fontSize = 14;
  std::string align = "left";
};

// Factories. An object made without a parent goes on top of the stage.
GroupPtr newGroup(Group* parent = nullptr);
std::shared_ptr<Container> newContainer(float w, float h, Group* parent = nullptr);
std::shared_ptr<Rect> newRect(float x, float y, float w, float h, Group* parent = nullptr);
std::shared_ptr<Rect> newRoundedRect(float x, float y, float w, float h, float radius, Group* parent = nullptr);
std::shared_ptr<Circle> newCircle(float x, float y, float radius, Group* parent = nullptr);
std::shared_ptr<Line> newLine(float x1, float y1, float x2, float y2, Group* parent = nullptr);
/// An image at its natural size; null when the file cannot be read.
std::shared_ptr<Image> newImage(const std::string& file, BaseDir dir = BaseDir::Resource, Group* parent = nullptr);
/// An image drawn at w x h; chooses "@2x"/"@3x" files by the device scale. Null when no file can be read.
std::shared_ptr<Image> newImageRect(const std::string& file, BaseDir dir, float w, float h, Group* parent = nullptr);
/// Null when the sheet image cannot be read.
SheetPtr newImageSheet(const std::string& file, BaseDir dir, int frameWidth, int frameHeight, int numFrames);
std::shared_ptr<Sprite> newSprite(const SheetPtr& sheet, std::vector<SpriteSequence> sequences,
                                  Group* parent = nullptr);
std::shared_ptr<Text> newText(const TextOptions& options);
std::shared_ptr<Text> newText(const std::string& text, float x, float y, const std::string& font, float size,
                              Group* parent = nullptr);

/// Removes an object if it is still there; tolerates null and removed objects.
void remove(const ObjectPtr& object);

/// Walks `root` and everything below it, parents before children, bottom to top.
void walk(const ObjectPtr& root, const std::function<void(const ObjectPtr&)>& fn);
/// The first object below `root` (or the stage and overlay) that matches.
ObjectPtr findFirst(const std::function<bool(const DisplayObject&)>& pred, const ObjectPtr& root = nullptr);
std::vector<ObjectPtr> findAll(const std::function<bool(const DisplayObject&)>& pred, const ObjectPtr& root = nullptr);

/// The pixel size of an image file, or {0, 0} when it cannot be read.
struct PixelSize {
  int w = 0, h = 0;
};
PixelSize imageFileSize(const std::string& path);
/// The pixel size a PNG, JPEG or GIF file's header gives, without decoding the picture; {0, 0} for any other
/// file or a header that cannot be read.
PixelSize imageHeaderSize(const std::string& path);
/// The file to load for `file` at the current device scale: "name@3x.png" at >= 2.5, "name@2x.png" at >= 2,
/// when such a file exists; else the file itself.
std::string scaledImagePath(const std::string& file, BaseDir dir);

}  // namespace engine
