<?php
//******************************
// Configuration du site       *
// Écrite par ZembKennel       *
//******************************
// --------------------------------------------------------
// Paramètres de connexion locale
// --------------------------------------------------------
global $theme, $base_serveur, $base_utilisateur, $base_mdp, $base_nom, $titreaccueil, $photoaccueil, $titrephotoaccueil, $texteaccueil;
global $titre,$adresse1, $adresse2, $codepostal, $ville, $tel_fixe ,$tel_mobile, $email, $siteweb;
$base_serveur = 'localhost'; // serveur de la base de données
$base_utilisateur = 'root'; // nom d'utilisateur
$base_mdp = ''; // mot de passe
$base_nom = 'elevage'; // nom de la base de données
$nuke_url = 'http://localhost/elevage'; // adresse du site
$theme = 'Nature'; // thème du site
$chemin_medias = "./medias/"; // répertoire des photos
$titreaccueil = 'Bienvenue au Val d\'Or';
$photoaccueil = '.\\images\\chien.jpg';
$titrephotoaccueil = 'Ondine, 3 ans';
$texteaccueil = 'Bergers allemands depuis 1990.
Chiots disponibles.';
//$texteaccueil = htmlentities($texteaccueil, ENT_QUOTES, mb_detect_encoding($texteaccueil));
$texteaccueil = str_replace(CHR(13).CHR(10),"<br />",$texteaccueil);
$titre = 'Élevage du Val d\'Or';
$adresse1 = '3 chemin des Prés';
$adresse2 = 'Lieu-dit Œillet';
$codepostal = '40100';
$ville = 'Dax';
$tel_fixe = '05 58 00 00 00';
$tel_mobile = '06 00 00 00 00';
$email = 'contact@valdor.fr';
$siteweb = 'www.valdor.fr';
$geolocalisation = 'Sortie 8, puis à gauche';
$numero_eleveur = 'E-1234';
$numero_siret = '123 456 789 00012';
$cle_installation = 'aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa'; // clé de la page d'installation
?>
