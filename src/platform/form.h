#pragma once

// The base of every window of the program. A form is "loaded" the first time its accessor is
// used (T::Get() creates it and runs Form_Load), "unloaded" by Unload() (the next use starts again
// from load-time state), shown modally (Show(vbModal) returns when the form is hidden or unloaded)
// or modelessly, and hidden. Geometry of a form is in twips of its outer size; its controls live on
// Client(), whose coordinates are twips as well.

#include <QDialog>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>

#include <functional>
#include <string>

namespace vb {

enum : int { vbModeless = 0, vbModal = 1 };

// Why a form is being unloaded (QueryUnload): the close box, or code.
enum : int { vbFormControlMenu = 0, vbFormCode = 1 };

class Form : public QDialog {
  Q_OBJECT
 public:
  ~Form() override;

  QWidget* Client() const { return client_; }
  QMenuBar* MenuBar();  // created on first use, above the client area
  QMenu* AddMenu(const std::string& caption);
  QAction* AddMenuItem(QMenu* menu, const std::string& caption, std::function<void()> handler);

  void Show(int modal = vbModeless);
  void Hide();
  void Unload();
  bool IsModalShowing() const { return modalDepth_ > 0; }

  void SetCaption(const std::string& bytes);
  void SetBackColor(long vbColor);

  // Outer geometry in twips (caption, border and menu bar included).
  void SetWidth(double twips);
  void SetHeight(double twips);
  void SetLeft(double twips);
  void SetTop(double twips);
  double Width() const;
  double Height() const;
  double Left() const;
  double Top() const;
  void SetClientSize(double widthTwips, double heightTwips);
  double ScaleWidth() const;   // client area, twips
  double ScaleHeight() const;

  // Whether the close box and Esc may close the form (a dialog that insists on a choice says no).
  void SetClosable(bool closable);
  // Key preview: Form_KeyPress sees keys before the focused control.
  void SetKeyPreview(bool on);
  // Esc presses this button (when it can be pressed); without one Esc does nothing.
  void SetEscapeButton(QPushButton* button) { escapeButton_ = button; }
  // What Enter presses with the focus on `focus`: a focused button itself, elsewhere the form's
  // default button; nothing when that button is hidden or disabled.
  QPushButton* EnterButton(QWidget* focus) const;

  // Size of the window frame the platform adds, in pixels, used to turn outer sizes into client sizes.
  static constexpr int kBorderPx = 4;
  static constexpr int kCaptionPx = 22;

 protected:
  Form();
  virtual void Form_Load() {}
  // Only when activation comes from another window of the program (not from another application).
  virtual void Form_Activate() {}
  // cancel = 1 keeps the form loaded; mode is vbFormControlMenu or vbFormCode.
  virtual void Form_QueryUnload(int& cancel, int mode) {}
  virtual void Form_Unload(int& cancel) {}
  // keyAscii = 0 swallows the key.
  virtual void Form_KeyPress(int& keyAscii) {}

  void closeEvent(QCloseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;
  void reject() override;

  // Runs Form_Load once, right after construction, by the accessor.
  void RunLoad();
  // Forgets the accessor's instance (set by FormOf).
  std::function<void()> forget_;

 private:
  friend class ActivationTracker;
  bool TryUnload(int mode);
  int MenuBarPx() const;

  QWidget* client_;
  QMenuBar* menuBar_ = nullptr;
  QPointer<QPushButton> escapeButton_;
  int modalDepth_ = 0;
  bool closable_ = true;
  bool keyPreview_ = false;
  bool unloading_ = false;
};

// The accessor: T::Get() loads the form on first use; T::Loaded() tells without loading.
template <class T>
class FormOf : public Form {
 public:
  static T& Get() {
    if (!instance_) {
      T* f = new T();
      instance_ = f;
      f->forget_ = [f] {
        if (instance_ == f) instance_ = nullptr;
      };
      f->RunLoad();
    }
    return *instance_;
  }
  static bool Loaded() { return instance_ != nullptr; }
  static void UnloadIfLoaded() {
    if (instance_) instance_->Unload();
  }
  // Lets go of the loaded form without unloading it: the next Get() loads a fresh one, while this
  // one stays as it is (on the screen, say) until the caller unloads it.
  static T* Release() {
    T* f = instance_;
    instance_ = nullptr;
    return f;
  }

 private:
  static inline T* instance_ = nullptr;
};

// Centres a form on the screen (outer size, twips).
void CenterForm(Form& form);

}  // namespace vb
