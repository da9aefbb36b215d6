#!/bin/sh
# Rebuilds assets/fonts/cjk_subset.ttf from Debian's WenQuanYi Micro Hei (needs fonts-wqy-microhei and python3-fonttools).
set -e
cd "$(dirname "$0")/../assets/fonts"
CHARS='剣太家手拳撲春柔極洪猴相空術詠道醉功夫武术截八卦形意咏极蛇鹤虎龙龍螳螂合气氣散打跆剑劍棍刀掌腿少林咸陈陳杨楊心门門派一二三四五六七八九十「」、。・：！？（）'
python3 -m fontTools.subset /usr/share/fonts/truetype/wqy/wqy-microhei.ttc --font-number=0 --text="$CHARS" \
  --output-file=cjk_subset.ttf --no-hinting --layout-features=''
