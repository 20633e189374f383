# The pictures and the sound artgen draws for the build, relative to its output folder (the resource
# registry's layout: bitmap/<id or name>.bmp, icon/<id>.png, wave/<id>.wav).
set(TARVEX_ART_FILES
  bitmap/157.bmp bitmap/158.bmp bitmap/159.bmp
  bitmap/163.bmp bitmap/164.bmp bitmap/165.bmp bitmap/166.bmp bitmap/167.bmp
  bitmap/7019.bmp bitmap/7022.bmp bitmap/7020.bmp bitmap/7021.bmp
  bitmap/7002.bmp bitmap/7003.bmp bitmap/7004.bmp bitmap/7005.bmp bitmap/7006.bmp bitmap/7009.bmp
  bitmap/107.bmp bitmap/115.bmp bitmap/7015.bmp bitmap/7016.bmp
  bitmap/LITTLESPLASHU.bmp
  bitmap/COSTCALCU.bmp bitmap/COSTCALCD.bmp bitmap/COSTCALCX.bmp
  bitmap/VDXBUTTONU.bmp bitmap/VDXBUTTOND.bmp bitmap/VDXBUTTONX.bmp bitmap/VDXBUTTONUORG.bmp
  icon/7023.png icon/7024.png icon/7025.png icon/7010.png icon/7011.png
  wave/7029.wav
)
