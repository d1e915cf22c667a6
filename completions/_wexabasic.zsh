#compdef wexapro wexavis
# zsh completion for wexapro and wexavis.

local -a options
options=(
  '(- *)'{-V,--version}'[print the version and exit]'
  '(- *)--help[print the options and exit]'
  '--headless[run without a window, on a virtual clock]'
  '--events=[scripted input for a headless run]:events file:_files'
  '--screenshot=[save the screen as a PNG when the program ends]:PNG file:_files -g "*.(#i)png(-.)"'
  '--screenshot-scale=[screenshots native or scaled to 4:3]:shape:(native sharp)'
  '--scaling=[how the window enlarges the picture]:scaling:(sharp nearest integer)'
  '--no-mouse[run as if no mouse were attached]'
)
if [[ $service == wexapro ]]; then
  _arguments -S : $options '*:script:_files -g "*.(#i)wex(-.)"'
else
  _arguments -S : $options
fi
