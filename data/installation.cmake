# The sample installation: tools/mkinstall turns the book and word-list sources here into the
# installation folder beside the programs. Made again (a changed source, a rebuilt generator), it
# refreshes what the project ships and keeps the records the programs write and users change.
file(GLOB kestrow_sample_sources CONFIGURE_DEPENDS
     ${CMAKE_CURRENT_SOURCE_DIR}/books/*.book
     ${CMAKE_CURRENT_SOURCE_DIR}/wordlists/*.words)
set(kestrow_installation ${CMAKE_BINARY_DIR}/installation)
set(kestrow_sample_stamp ${CMAKE_CURRENT_BINARY_DIR}/sample_installation.stamp)
# The click sound stands for the folder, so the step runs again when the folder has been removed;
# the generator writes it on every run. No record (GLOBSET.DAT and the like) may be an output:
# cleaning the build removes the outputs, and would take the teacher's password, the users and
# the log with them.
add_custom_command(
  OUTPUT ${kestrow_sample_stamp} ${kestrow_installation}/WAVS/CLICK.WAV
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
          $<TARGET_FILE:mkinstall> ${CMAKE_CURRENT_SOURCE_DIR} ${kestrow_installation}
  COMMAND ${CMAKE_COMMAND} -E touch ${kestrow_sample_stamp}
  DEPENDS mkinstall ${kestrow_sample_sources}
  COMMENT "Making the sample installation"
  VERBATIM)
add_custom_target(sample_installation ALL DEPENDS ${kestrow_sample_stamp})
