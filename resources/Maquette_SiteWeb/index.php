<?php
// The site's entry: the home page.
require __DIR__ . '/accueil.php';
