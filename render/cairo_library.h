// libcairo opened at the first picture, not loaded with its twenty libraries
// at every start of the programs. In a file that includes this header, each
// cairo function named below calls through the loaded library; a new one is
// added to both lists.
#pragma once

#include <cairo-svg.h>
#include <cairo.h>

namespace orba {

// clang-format off
#define ORBA_CAIRO_FUNCTIONS(X) \
  X(cairo_arc) \
  X(cairo_clip) \
  X(cairo_create) \
  X(cairo_destroy) \
  X(cairo_fill) \
  X(cairo_fill_preserve) \
  X(cairo_get_source) \
  X(cairo_image_surface_create) \
  X(cairo_image_surface_get_data) \
  X(cairo_image_surface_get_stride) \
  X(cairo_line_to) \
  X(cairo_move_to) \
  X(cairo_new_path) \
  X(cairo_new_sub_path) \
  X(cairo_paint) \
  X(cairo_pattern_set_filter) \
  X(cairo_rectangle) \
  X(cairo_restore) \
  X(cairo_save) \
  X(cairo_scale) \
  X(cairo_select_font_face) \
  X(cairo_set_dash) \
  X(cairo_set_font_size) \
  X(cairo_set_line_cap) \
  X(cairo_set_line_join) \
  X(cairo_set_line_width) \
  X(cairo_set_source_rgba) \
  X(cairo_set_source_surface) \
  X(cairo_show_text) \
  X(cairo_status_to_string) \
  X(cairo_stroke) \
  X(cairo_stroke_preserve) \
  X(cairo_surface_destroy) \
  X(cairo_surface_finish) \
  X(cairo_surface_flush) \
  X(cairo_surface_mark_dirty) \
  X(cairo_surface_status) \
  X(cairo_surface_write_to_png_stream) \
  X(cairo_svg_surface_create_for_stream) \
  X(cairo_svg_surface_set_document_unit) \
  X(cairo_text_extents) \
  X(cairo_font_extents) \
  X(cairo_translate)

// clang-format on

struct CairoLibrary {
// NOLINTNEXTLINE(bugprone-macro-parentheses): the argument is the name of a function
#define ORBA_CAIRO_POINTER(name) decltype(&::name) name;
  // Each listed name becomes a pointer member whose type is taken from cairo's own declaration:
  // cairo_arc gives decltype(&::cairo_arc) cairo_arc; and so keeps the exact signature. The
  // leading :: picks the global function, not the member. This has to stand ahead of the #defines
  // below, which would rewrite the names.
  ORBA_CAIRO_FUNCTIONS(ORBA_CAIRO_POINTER)
#undef ORBA_CAIRO_POINTER
};

// The library, or null when libcairo.so.2 cannot be opened or lacks a function.
const CairoLibrary* cairoLibrary();

}  // namespace orba

#ifndef ORBA_CAIRO_NO_CALLS
// Fetches the library at each use and reaches through the pointer without testing it, so a caller
// must have found cairoLibrary() non-null before its first cairo call. A file that names the
// members itself, as in library.cairo_arc, has to define ORBA_CAIRO_NO_CALLS before including this
// header, or the macros would expand inside that expression and break it.
#define ORBA_CAIRO_CALL(name) (::orba::cairoLibrary()->name)
// The macro takes no parameters, so cairo_arc(cr, ...) turns into
// (::orba::cairoLibrary()->cairo_arc)(cr, ...) with its arguments untouched, and a bare name still
// yields a function pointer. The name inside its own replacement is not expanded again, which
// leaves it as the member's name.
#define cairo_arc ORBA_CAIRO_CALL(cairo_arc)
#define cairo_clip ORBA_CAIRO_CALL(cairo_clip)
#define cairo_set_dash ORBA_CAIRO_CALL(cairo_set_dash)
#define cairo_set_line_cap ORBA_CAIRO_CALL(cairo_set_line_cap)
#define cairo_create ORBA_CAIRO_CALL(cairo_create)
#define cairo_destroy ORBA_CAIRO_CALL(cairo_destroy)
#define cairo_fill ORBA_CAIRO_CALL(cairo_fill)
#define cairo_fill_preserve ORBA_CAIRO_CALL(cairo_fill_preserve)
#define cairo_get_source ORBA_CAIRO_CALL(cairo_get_source)
#define cairo_image_surface_create ORBA_CAIRO_CALL(cairo_image_surface_create)
#define cairo_image_surface_get_data ORBA_CAIRO_CALL(cairo_image_surface_get_data)
#define cairo_image_surface_get_stride ORBA_CAIRO_CALL(cairo_image_surface_get_stride)
#define cairo_line_to ORBA_CAIRO_CALL(cairo_line_to)
#define cairo_move_to ORBA_CAIRO_CALL(cairo_move_to)
#define cairo_new_path ORBA_CAIRO_CALL(cairo_new_path)
#define cairo_new_sub_path ORBA_CAIRO_CALL(cairo_new_sub_path)
#define cairo_paint ORBA_CAIRO_CALL(cairo_paint)
#define cairo_pattern_set_filter ORBA_CAIRO_CALL(cairo_pattern_set_filter)
#define cairo_rectangle ORBA_CAIRO_CALL(cairo_rectangle)
#define cairo_restore ORBA_CAIRO_CALL(cairo_restore)
#define cairo_save ORBA_CAIRO_CALL(cairo_save)
#define cairo_scale ORBA_CAIRO_CALL(cairo_scale)
#define cairo_select_font_face ORBA_CAIRO_CALL(cairo_select_font_face)
#define cairo_set_font_size ORBA_CAIRO_CALL(cairo_set_font_size)
#define cairo_set_line_join ORBA_CAIRO_CALL(cairo_set_line_join)
#define cairo_set_line_width ORBA_CAIRO_CALL(cairo_set_line_width)
#define cairo_set_source_rgba ORBA_CAIRO_CALL(cairo_set_source_rgba)
#define cairo_set_source_surface ORBA_CAIRO_CALL(cairo_set_source_surface)
#define cairo_show_text ORBA_CAIRO_CALL(cairo_show_text)
// This too goes through the loaded library, so it cannot supply the message when the library
// itself did not open.
#define cairo_status_to_string ORBA_CAIRO_CALL(cairo_status_to_string)
#define cairo_stroke ORBA_CAIRO_CALL(cairo_stroke)
#define cairo_stroke_preserve ORBA_CAIRO_CALL(cairo_stroke_preserve)
#define cairo_surface_destroy ORBA_CAIRO_CALL(cairo_surface_destroy)
#define cairo_surface_finish ORBA_CAIRO_CALL(cairo_surface_finish)
#define cairo_surface_flush ORBA_CAIRO_CALL(cairo_surface_flush)
#define cairo_surface_mark_dirty ORBA_CAIRO_CALL(cairo_surface_mark_dirty)
#define cairo_surface_status ORBA_CAIRO_CALL(cairo_surface_status)
#define cairo_surface_write_to_png_stream ORBA_CAIRO_CALL(cairo_surface_write_to_png_stream)
// The two SVG functions are declared in cairo-svg.h, which the member types above need as well.
#define cairo_svg_surface_create_for_stream ORBA_CAIRO_CALL(cairo_svg_surface_create_for_stream)
#define cairo_svg_surface_set_document_unit ORBA_CAIRO_CALL(cairo_svg_surface_set_document_unit)
#define cairo_text_extents ORBA_CAIRO_CALL(cairo_text_extents)
#define cairo_font_extents ORBA_CAIRO_CALL(cairo_font_extents)
// A name defined here but absent from ORBA_CAIRO_FUNCTIONS fails to compile where it is used, for
// want of a member. The reverse slip is quieter: a listed name without its #define still compiles,
// but calls cairo directly and needs it at link time.
#define cairo_translate ORBA_CAIRO_CALL(cairo_translate)
#endif
