#compdef wexapro wexavis
# zsh completion for wexapro and wexavis: each program's options, each
# option's value by its kind, and .wex scripts after the options (wexapro).

local -a options
options=(
  '(- *)'{-h,--help}'[print the options and exit]'
  '(- *)'{-V,--version}'[print the version and exit]'
  '--headless[run without a window, on a virtual clock]'
  '--events=[scripted input for a headless run]:events file:_files'
  '--screenshot=[save the screen as a PNG when the program ends]:PNG file:_files -g "*.(#i)png(-.)"'
  '--record=[record the run as it is shown]:GIF, WebM or MP4 file:_files -g "*.(#i)(gif|webm|mp4)(-.)"'
  '--slides=[save each slide: PNG files in a folder, or a PDF handout]:folder or PDF file:_files -g "*.(#i)pdf(-.)"'
  '--record-scale=[a recording native or at 4:3]:shape:(native 4:3)'
  '--slide-seconds=[in a recording, every longer wait lasts this long]:seconds (above 0, to 3600):'
  "--paper=[the PDF handout's paper]:paper:(a4 letter)"
  '--handout=[slides a page of the PDF handout]:slides a page:(1 2 3 6)'
  '--hold=[how long the last screen stays]:seconds (0 to 3600):'
  '--screenshot-scale=[screenshots native or scaled to 4:3]:shape:(native sharp)'
  '--scaling=[how the window enlarges the picture]:scaling:(sharp nearest integer)'
  '--no-mouse[run as if no mouse were attached]'
  '--fullscreen[start in fullscreen]'
  "--verbose[also show the sound and video libraries' own messages]"
)
if [[ $service == wexapro ]]; then
  options+=(
    '--record-loading[recordings and slides keep the loading screen]'
    '--present[presenter keys in the window]'
    '--loop[play again from the start at the end, for ever]'
    '--watch[play again whenever the script is saved]'
    '--utf8[read the script as UTF-8]'
    '--check[check each script instead of playing it]'
    '--fix[with --check: first rewrite LF-only line ends as CR LF]'
  )
  _arguments -S : $options '*:script:_files -g "*.(#i)wex(-.)"'
else
  options+=('--output=[write the design to FILE, not temp.wex]:output file:_files'
            '--edit=[open FILE (temp.wex) and edit it]::script to edit:_files -g "*.(#i)wex(-.)"')
  _arguments -S : $options
fi
