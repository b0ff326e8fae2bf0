# The source folders bottom-up, each one library (see the README's table);
# a file may include only from its own folder and the folders before it.
set(layers
  utility schema
  platform/dialog_seam platform/table platform/qt_text platform/report_canvas
  common/core common/gui
  tools/office_generator
  dravel/operations dravel/window dravel
  zintu/storage zintu/operations
  zintu/shell/env zintu/shell/layouts zintu/shell/window_bounds zintu/shell/start zintu/shell/help
  zintu/shell/forms zintu/shell/grids zintu/shell/print_texts zintu/shell/launcher
  zintu/reports/print zintu/reports/bodies zintu/shell/main_window
  zintu/managers zintu/pickers zintu/reports/windows zintu/program zintu)
