#include "app/main_form.h"

#include "app/about_box.h"

namespace qv {

// TODO(app): the form's start-up, layout and drawing.
TForm1::TForm1(Platform& platform) : platform_(platform) {}
TForm1::~TForm1() = default;

}  // namespace qv
